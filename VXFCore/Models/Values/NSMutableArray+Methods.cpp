#include "Models/Invocations/VXMethod.h"
#include "Models/Values/NSMutableArray+VXFCore.h"

namespace {

Ref<VXMethod> listMethod(std::string selector, VXMethod::Arguments arguments = {},
                         Ref<VXMethodArgument> returnArgument = nullptr) {
  return VXMethod::methodWithObjectClass(NSMutableArray::staticClass(), std::nullopt, std::move(selector),
                                         std::move(arguments), std::move(returnArgument));
}

Ref<VXMethodArgument> requiredObject() { return VXMethodArgument::notNullClassMethodArgument(NSObject::staticClass()); }
Ref<VXMethodArgument> optionalObject() { return VXMethodArgument::nullableClassMethodArgument(NSObject::staticClass()); }
Ref<VXMethodArgument> integer() { return VXMethodArgument::notNullInt(); }

}  // namespace

std::vector<Ref<VXMethod>> NSMutableArrayVXFCore::availableMethods() {
  return {method_createEmptyList(),     method_insertObjectAt(),       method_appendObject(),
          method_count(),               method_getObjectAtIndex(),     method_setObjectAtIndex(),
          method_removeObjectAtIndex(), method_removeAllObjects(),     method_removeLastObject(),
          method_customRemoveObject(),  method_customContainsObject(), method_indexOfObject()};
}

Ref<VXMethod> NSMutableArrayVXFCore::method_createEmptyList() {
  return listMethod("createEmptyList", {}, VXMethodArgument::notNullClassMethodArgument(NSMutableArray::staticClass()));
}
Ref<VXMethod> NSMutableArrayVXFCore::method_insertObjectAt() {
  return listMethod("insertObject:at:", {requiredObject(), integer()});
}
Ref<VXMethod> NSMutableArrayVXFCore::method_appendObject() { return listMethod("addObject:", {requiredObject()}); }
Ref<VXMethod> NSMutableArrayVXFCore::method_count() { return listMethod("count", {}, integer()); }
Ref<VXMethod> NSMutableArrayVXFCore::method_getObjectAtIndex() {
  return listMethod("objectAtIndex:", {integer()}, optionalObject());
}
Ref<VXMethod> NSMutableArrayVXFCore::method_setObjectAtIndex() {
  return listMethod("replaceObjectAtIndex:withObject:", {integer(), optionalObject()});
}
Ref<VXMethod> NSMutableArrayVXFCore::method_removeObjectAtIndex() {
  return listMethod("removeObjectAtIndex:", {integer()});
}
Ref<VXMethod> NSMutableArrayVXFCore::method_removeAllObjects() { return listMethod("removeAllObjects"); }
Ref<VXMethod> NSMutableArrayVXFCore::method_removeLastObject() { return listMethod("removeLastObject"); }
Ref<VXMethod> NSMutableArrayVXFCore::method_customRemoveObject() {
  return listMethod("customRemoveObject:", {requiredObject()})->withCustomDisplaySelector("Remove Object");
}
Ref<VXMethod> NSMutableArrayVXFCore::method_customContainsObject() {
  return listMethod("customContains:", {requiredObject()}, VXMethodArgument::notNullBool())
      ->withCustomDisplaySelector("Contains Object");
}
Ref<VXMethod> NSMutableArrayVXFCore::method_indexOfObject() {
  return listMethod("indexOfObject:", {requiredObject()}, integer());
}
