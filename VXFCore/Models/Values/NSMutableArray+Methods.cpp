#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Values/NSMutableArray+VXFCore.h"

void NSMutableArrayVXFCore::declareRuntimeFace(VXClassDeclaration<NSMutableArray>& d) {
  using L = NSMutableArrayVXFCore;
  using M = NSMutableArray;
  using A = VXMethodArgument;
  auto requiredObject = A::notNullClassMethodArgument(NSObject::staticClass());
  auto optionalObject = A::nullableClassMethodArgument(NSObject::staticClass());
  auto integer = A::notNullInt();

  // The described methods, in list order. The operations take the list
  // itself; counts and indexes cross as NSInteger.
  d.classMethod("createEmptyList", &L::createEmptyList);
  d.described("method_createEmptyList", "createEmptyList", {}, A::notNullClassMethodArgument(M::staticClass()));
  d.method("insertObject:at:", +[](M* self, id element, NSInteger index) { L::insertObject(*self, element, index); })
      .described("method_insertObjectAt", {requiredObject, integer});
  d.method("addObject:", &M::addObject).described("method_appendObject", {requiredObject});
  d.method("count", +[](M* self) { return static_cast<NSInteger>(self->count()); })
      .described("method_count", {}, integer);
  d.method("objectAtIndex:", +[](M* self, NSInteger index) { return L::objectAtIndex(*self, index); })
      .described("method_getObjectAtIndex", {integer}, optionalObject);
  d.method("replaceObjectAtIndex:withObject:",
           +[](M* self, NSInteger index, id element) { L::replaceObjectAtIndex(*self, index, element); })
      .described("method_setObjectAtIndex", {integer, optionalObject});
  d.method("removeObjectAtIndex:", +[](M* self, NSInteger index) { L::removeObjectAtIndex(*self, index); })
      .described("method_removeObjectAtIndex", {integer});
  d.method("removeAllObjects", &M::removeAllObjects).described("method_removeAllObjects");
  d.method("removeLastObject", +[](M* self) { L::removeLastObject(*self); }).described("method_removeLastObject");
  d.method("customRemoveObject:", +[](M* self, id element) { L::customRemoveObject(*self, element); })
      .described("method_customRemoveObject", {requiredObject})
      .displayed("Remove Object");
  d.method("customContains:", +[](M* self, id element) { return L::customContains(*self, element); })
      .described("method_customContainsObject", {requiredObject}, A::notNullBool())
      .displayed("Contains Object");
  d.method("indexOfObject:", +[](M* self, id element) { return L::indexOfObject(*self, element); })
      .described("method_indexOfObject", {requiredObject}, integer);
}
