/*
 * Converts a VXMethod to and from a JSON dictionary of plain values. On reading, the class name
 * and the selector are required: when either is absent, or the class cannot be resolved, the
 * program stops with a broken invariant. The property chain, the result descriptor and the
 * argument list are optional. Each descriptor is read and written through VXMethodArgument's own
 * JSON form. The decoded pieces go through the designated initialiser, so the number operation and
 * the lookup cache are set exactly as for a method built in code.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

namespace {

/// The argument descriptors of "methodArgumentsArray"; empty unless it is
/// an array of dictionaries only.
VXMethod::Arguments readArguments(const id& value) {
  // The first pass checks every element before any descriptor is built, so a single non-dictionary
  // element yields an empty list rather than a partial one; for example, two dictionaries followed
  // by a number give no arguments at all.
  VXMethod::Arguments arguments;
  auto array = cast<NSArray>(value);
  if (!array) return arguments;
  for (const auto& element : *array)
    if (!cast<NSDictionary>(element)) return arguments;
  arguments.reserve(array->count());
  for (const auto& element : *array)
    arguments.push_back(VXMethodArgument::argumentWithJSONDictionary(std::static_pointer_cast<NSDictionary>(element)));
  return arguments;
}

}  // namespace

id VXMethod::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("VXMethod JSON dictionary is missing");
  const NSDictionary& json = *jsonDictionary;
  Ref<VXMethodArgument> returnArgument;
  if (auto returnForm = cast<NSDictionary>(json.objectForKey("returnMethodArgument")))
    returnArgument = VXMethodArgument::argumentWithJSONDictionary(returnForm);
  Arguments arguments = readArguments(json.objectForKey("methodArgumentsArray"));
  auto className = cast<NSString>(json.objectForKey("objectClassName"));
  if (!className) fatalError("VXMethod JSON without objectClassName");
  // The class is resolved by name in the running program, so a JSON form that names a class which
  // is not loaded stops here.
  ObjCClass* objectClass = NSClassFromStringVexluneSafe(className->UTF8String());
  if (!objectClass) fatalError("VXMethod for class " + className->UTF8String() + " not found");
  std::optional<std::string> targetProperty;
  if (auto text = cast<NSString>(json.objectForKey("targetProperty"))) targetProperty = text->UTF8String();
  auto selector = cast<NSString>(json.objectForKey("selector"));
  if (!selector) fatalError("VXMethod JSON without selector");
  return initWithObjectClass(objectClass, std::move(targetProperty), selector->UTF8String(), std::move(arguments),
                             std::move(returnArgument));
}

Ref<VXMethod> VXMethod::methodWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The initialiser answers an id, so the result is cast back; it is the very object made on this
  // line, because the designated initialiser answers selfRef.
  return std::static_pointer_cast<VXMethod>(std::make_shared<VXMethod>()->initWithJSONDictionary(jsonDictionary));
}

Ref<NSMutableDictionary> VXMethod::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSString::stringWithUTF8String(objectClass_ ? objectClass_->name() : std::string()),
                  "objectClassName");
  json->setObject(NSString::stringWithUTF8String(selector_), "selector");
  if (targetPropertyKey_) json->setObject(NSString::stringWithUTF8String(*targetPropertyKey_), "targetProperty");
  if (returnMethodArgument_) json->setObject(returnMethodArgument_->jsonDictionary(), "returnMethodArgument");
  // The display text is never written, so a method read back from this form has none. The argument
  // list is always written, and is empty when the method has no descriptors.
  auto arguments = NSMutableArray::array();
  for (const auto& argument : methodArgumentsArray_) arguments->addObject(argument->jsonDictionary());
  json->setObject(arguments, "methodArgumentsArray");
  return json;
}
