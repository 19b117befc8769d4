/*
 * Declares the list operations on the runtime in the order they are listed. Selectors map either
 * to NSMutableArrayVXFCore helpers, which take the list as their first argument and check indexes,
 * or directly to NSMutableArray's own addObject: and removeAllObjects. Each entry is then
 * described with its argument and result types.
 */
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Values/NSMutableArray+VXFCore.h"

void NSMutableArrayVXFCore::declareRuntimeFace(VXClassDeclaration<NSMutableArray>& d) {
  using L = NSMutableArrayVXFCore;
  using M = NSMutableArray;
  using A = VXMethodArgument;
  auto requiredObject = A::notNullClassMethodArgument(NSObject::staticClass());
  auto optionalObject = A::nullableClassMethodArgument(NSObject::staticClass());
  auto integer = A::notNullInt();

  // The described methods, in list order. The operations take the list
  // itself (their receiver); counts and indexes cross as NSInteger.
  d.classMethod("createEmptyList", &L::createEmptyList);
  // The class method above creates the list; this entry only describes it, returning a non-null
  // mutable array.
  d.described("method_createEmptyList", "createEmptyList", {}, A::notNullClassMethodArgument(M::staticClass()));
  d.method("insertObject:at:", &L::insertObject).described("method_insertObjectAt", {requiredObject, integer});
  d.method("addObject:", &M::addObject).described("method_appendObject", {requiredObject});
  // The platform count is unsigned, so the lambda converts it to NSInteger, the integer type user
  // functions pass.
  d.method(
       "count", +[](M* self) { return static_cast<NSInteger>(self->count()); })
      .described("method_count", {}, integer);
  d.method("objectAtIndex:", &L::objectAtIndex).described("method_getObjectAtIndex", {integer}, optionalObject);
  d.method("replaceObjectAtIndex:withObject:", &L::replaceObjectAtIndex)
      .described("method_setObjectAtIndex", {integer, optionalObject});
  d.method("removeObjectAtIndex:", &L::removeObjectAtIndex).described("method_removeObjectAtIndex", {integer});
  d.method("removeAllObjects", &M::removeAllObjects).described("method_removeAllObjects");
  d.method("removeLastObject", &L::removeLastObject).described("method_removeLastObject");
  // Named "custom" because these apply identity or equality depending on the list's contents; see
  // NSMutableArrayVXFCore.
  d.method("customRemoveObject:", &L::customRemoveObject)
      .described("method_customRemoveObject", {requiredObject})
      .displayed("Remove Object");
  d.method("customContains:", &L::customContains)
      .described("method_customContainsObject", {requiredObject}, A::notNullBool())
      .displayed("Contains Object");
  d.method("indexOfObject:", &L::indexOfObject).described("method_indexOfObject", {requiredObject}, integer);
}
