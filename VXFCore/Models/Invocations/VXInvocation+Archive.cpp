/*
 * Writes a statement as a dictionary and reads it back. jsonDictionary starts from archiveEnvelope
 * ("class" and the tagged object), then adds the tagged arguments, the return variable and the
 * method or function identifier. archiveValue turns each value into a one-key tagged form,
 * recursing through lists and dictionaries; unarchiveValue undoes this against the variables of
 * the function being read. The kind reader `invocation` dispatches on "class". Nested statements
 * come back through "foundationObjectDict" into `invocation`, so reading recurses through the
 * whole tree. Any malformed form ends in fatalError.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/NSNull+VXFCore.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "VXFCore/Models/Values/UIImage+VXFCore.h"
#include "logging/Log.h"

namespace {

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// A value form of one key.
Ref<NSMutableDictionary> tagged(std::string_view key, id value) {
  // Each tagged form holds exactly one key, and the reader tells forms apart by which key is
  // present; only the placeholder reference gains a second key ("isArchived").
  auto form = NSMutableDictionary::dictionary();
  form->setObject(std::move(value), key);
  return form;
}

ObjCProtocol* jsonDictEncodable() {
  // The protocol is looked up once, on the first call, and the same pointer is answered
  // afterwards.
  static ObjCProtocol* const protocol = objc::protocol("JSONDictEncodable");
  return protocol;
}

/// A value that wrote itself as a dictionary ("foundationObjectDict"):
/// statements, archived objects, fonts, colours, the null object, images.
id selfDescribingValue(const Ref<NSDictionary>& form, const VXInvocation::Variables& variablesArray) {
  // The checks run in a fixed order: statement kind names first, then any VXObject subclass, then
  // the exact classes UIFont, UIColor, NSNull and UIImage. A name that resolves to no class passes
  // every test and reaches the logged fatal error at the end.
  const std::string* className = JSONRead::text(*form, "class");
  if (!className) fatalError("VXInvocation value dictionary without a \"class\" text: " + form->description());
  // Statement names are matched before any class lookup, so a nested statement is read by the kind
  // reader against the same variables and keeps its references to them.
  if (VXInvocation::isInvocationClassName(*className)) return VXInvocation::invocation(form, variablesArray);
  ObjCClass* cls = NSClassFromStringVexluneSafe(*className);
  if (cls && cls->isSubclassOfClass(VXObject::staticClass())) return ArchiveHelper::vxObjectFromJSONDictionary(form);
  if (cls == UIFont::staticClass()) {
    if (auto font = UIFontVXFCore::fontWithJSONDictionary(form)) return font;
    fatalError("VXInvocation value is not a font: " + form->description());
  }
  if (cls == UIColor::staticClass()) {
    if (auto color = UIColorVXFCore::colorWithJSONDictionary(form)) return color;
    fatalError("VXInvocation value is not a colour: " + form->description());
  }
  if (cls == NSNull::staticClass()) return NSNull::null();
  if (cls == UIImage::staticClass()) return UIImageVXFCore::imageWithJSONDictionary(form);
  VXFLog::log()->error("unarchive failed " + form->description());
  fatalError("unarchive failed " + form->description());
}

}  // namespace

// Exact, case-sensitive comparison: "VXInvocation" itself, or any other class name, answers false.
bool VXInvocation::isInvocationClassName(std::string_view className) {
  return className == "VXMethodInvocation" || className == "VXFunctionInvocation" || className == "VXForInvocation" ||
         className == "VXIfInvocation";
}

Ref<VXVariable> VXInvocation::variableWithUniqueId(std::string_view uniqueId, const Variables& variablesArray) {
  // Ids without the prefix answer none without scanning the list. The scan is linear, and on
  // duplicate ids the first variable wins.
  if (!uniqueId.starts_with("VXVariable_")) return nullptr;
  for (const Ref<VXVariable>& variable : variablesArray)
    if (variable->storedUniqueId() == uniqueId) return variable;
  return nullptr;
}

std::optional<std::vector<Ref<NSDictionary>>> VXInvocation::dictionariesOf(const Ref<NSArray>& array) {
  return JSONRead::dictionaries(array);
}

// Order is kept, one invocation per dictionary. Each goes through jsonReader, so reading here is
// fatal while no reader is registered.
std::vector<Ref<VXInvocation>> VXInvocation::invocationsOf(const std::vector<Ref<NSDictionary>>& dictionaries,
                                                           const Variables& variablesArray) {
  std::vector<Ref<VXInvocation>> invocations;
  invocations.reserve(dictionaries.size());
  for (const Ref<NSDictionary>& dictionary : dictionaries)
    invocations.push_back(invocationWithJSONDictionary(dictionary, variablesArray));
  return invocations;
}

Ref<NSArray> VXInvocation::jsonArrayOf(const std::vector<Ref<VXInvocation>>& invocations) {
  std::vector<id> dictionaries;
  dictionaries.reserve(invocations.size());
  for (const Ref<VXInvocation>& invocation : invocations)
    dictionaries.push_back(objc::send(invocation, "JSONDictionary"));
  return NSArray::arrayWithObjects(std::move(dictionaries));
}

// --- Writing ---------------------------------------------------------------

Ref<NSMutableDictionary> VXInvocation::archiveEnvelope() const {
  auto json = NSMutableDictionary::dictionary();
  // className() is the receiver's own class, so a kind records the name that `invocation` later
  // reads back under "class".
  json->setObject(text(className()), "class");
  json->setObject(archiveValue(invocationObject()), "invocationObject");
  return json;
}

// The arguments keep their order, each tagged by archiveValue. Only the method and function kinds
// add an identifier; the method test comes first.
Ref<NSMutableDictionary> VXInvocation::jsonDictionary() const {
  Ref<NSMutableDictionary> json = archiveEnvelope();
  std::vector<id> arguments;
  arguments.reserve(argumentsArray().size());
  for (const id& argument : argumentsArray()) arguments.push_back(archiveValue(argument));
  json->setObject(NSArray::arrayWithObjects(std::move(arguments)), "argumentsArray");
  if (const Ref<VXVariable>& variable = returnValueVariable())
    json->setObject(variable->jsonDictionary(), "returnValueVariable");
  if (auto methodInvocation = dynamic_cast<const VXMethodInvocation*>(this))
    json->setObject(text(methodInvocation->method()->methodUniqueIdentifier()), "methodUniqueIdentifier");
  else if (auto functionInvocation = dynamic_cast<const VXFunctionInvocation*>(this))
    json->setObject(text(functionInvocation->functionUniqueId()), "functionUniqueId");
  return json;
}

// Tests run in order: lists, dictionaries, class objects, VXObjects, function parameters,
// self-describing objects and finally anything else. A VXObject is written only by reference (its
// uniqueId), never by its contents. Example: an empty list becomes {"empty": "NSMutableArray"},
// while a non-empty list stays a bare JSON array of tagged elements.
id VXInvocation::archiveValue(const id& value) {
  // None has no form of its own: it is written as the null object.
  if (!value) return tagged("foundationObjectDict", NSNullVXFCore::jsonDictionary());
  const NSObject* object = value.get();
  if (auto list = dynamic_cast<const NSArray*>(object)) {
    // Empty containers of either kind read back as new mutable containers.
    if (list->empty()) return tagged("empty", text("NSMutableArray"));
    std::vector<id> elements;
    elements.reserve(list->count());
    for (const id& element : *list) elements.push_back(archiveValue(element));
    return NSArray::arrayWithObjects(std::move(elements));
  }
  if (auto dictionary = dynamic_cast<const NSDictionary*>(object)) {
    if (dictionary->empty()) return tagged("empty", text("NSMutableDictionary"));
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(dictionary->count());
    // Only the values are tagged; the keys are kept as they are.
    for (const NSDictionary::Entry& entry : *dictionary) entries.push_back({entry.key, archiveValue(entry.value)});
    return tagged("dictionary", std::make_shared<NSDictionary>(std::move(entries)));
  }
  // A class object is written by name. The reader resolves it through NSClassFromStringVexluneSafe
  // and stops if the name resolves to nothing.
  if (auto cls = dynamic_cast<const ObjCClass*>(object)) return tagged("className", text(cls->name()));
  if (auto vxObject = dynamic_cast<const VXObject*>(object)) {
    Ref<NSMutableDictionary> reference = tagged("uniqueId", text(vxObject->uniqueId()));
    if (auto placeholder = dynamic_cast<const VXObjectPlaceholder*>(object))
      reference->setObject(NSNumber::numberWithBool(placeholder->isArchived()), "isArchived");
    return reference;
  }
  if (auto parameter = dynamic_cast<const VXFunctionParameter*>(object))
    return tagged("functionParameter", parameter->jsonDictionary());
  // Statements also take this path, since VXInvocation adopts JSONDictEncodable, so a nested
  // statement is written whole inside its parent.
  if (object->conformsToProtocol(jsonDictEncodable()))
    return tagged("foundationObjectDict", objc::send(value, "JSONDictionary"));
  // Any remaining value is stored as it is, for the JSON writer to encode.
  return tagged("foundationObject", value);
}

// --- Reading ---------------------------------------------------------------

id VXInvocation::unarchiveValue(const id& json, const Variables& variablesArray) {
  // A bare JSON array is read element by element into an NSArray. Every other form must be a
  // dictionary.
  if (auto list = dynamic_cast<const NSArray*>(json.get())) {
    std::vector<id> elements;
    elements.reserve(list->count());
    for (const id& element : *list) elements.push_back(unarchiveValue(element, variablesArray));
    return NSArray::arrayWithObjects(std::move(elements));
  }
  auto form = dynamic_cast<const NSDictionary*>(json.get());
  if (!form)
    fatalError("VXInvocation value is neither a list nor a dictionary: " + (json ? json->description() : "nothing"));
  // Keys are tried in the order "empty", "uniqueId", "className", "functionParameter",
  // "foundationObjectDict", "dictionary", "foundationObject", and the first one present decides
  // the form.
  if (const std::string* empty = JSONRead::text(*form, "empty")) {
    if (*empty == "NSMutableArray") return NSMutableArray::array();
    if (*empty == "NSMutableDictionary") return NSMutableDictionary::dictionary();
    fatalError("Empty type " + *empty);
  }
  if (const std::string* uniqueId = JSONRead::text(*form, "uniqueId")) {
    // An id matching a variable of the function being read answers that very variable. Any other
    // id becomes a placeholder, including a variable id that is not in the list.
    if (Ref<VXVariable> variable = variableWithUniqueId(*uniqueId, variablesArray)) return variable;
    return VXObjectPlaceholder::placeholder(*uniqueId, JSONRead::boolean(*form, "isArchived").value_or(false));
  }
  if (const std::string* className = JSONRead::text(*form, "className")) {
    ObjCClass* cls = NSClassFromStringVexluneSafe(*className);
    if (!cls) fatalError("VXInvocation value names no class: " + *className);
    // The class object itself is answered, not an instance.
    return cls->self();
  }
  if (Ref<NSDictionary> parameter = JSONRead::dictionary(*form, "functionParameter"))
    return VXFunctionParameter::functionParameterWithJSONDictionary(parameter);
  if (Ref<NSDictionary> described = JSONRead::dictionary(*form, "foundationObjectDict"))
    return selfDescribingValue(described, variablesArray);
  if (Ref<NSDictionary> dictionary = JSONRead::dictionary(*form, "dictionary")) {
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(dictionary->count());
    for (const NSDictionary::Entry& entry : *dictionary)
      entries.push_back({entry.key, unarchiveValue(entry.value, variablesArray)});
    return std::make_shared<NSDictionary>(std::move(entries));
  }
  id value = form->objectForKey("foundationObject");
  if (!value) fatalError("VXInvocation value without \"foundationObject\": " + form->description());
  // The stored value is answered as it was read, without conversion.
  return value;
}

Ref<VXInvocation> VXInvocation::invocation(const Ref<NSDictionary>& jsonDictionary, const Variables& variablesArray) {
  if (!jsonDictionary) fatalError("VXInvocation JSON dictionary is missing");
  const NSDictionary& json = *jsonDictionary;
  // Every kind, the if included, needs "invocationObject". It is read before "class" is checked.
  id objectForm = json.objectForKey("invocationObject");
  if (!objectForm) fatalError("VXInvocation without \"invocationObject\": " + json.description());
  id object = unarchiveValue(objectForm, variablesArray);
  const std::string* kind = JSONRead::text(json, "class");
  if (!kind) fatalError("VXInvocation without a \"class\" text: " + json.description());
  // The if kind is handed off before arguments and the return variable are read; its own reader
  // takes the rest of the dictionary.
  if (*kind == "VXIfInvocation")
    return VXIfInvocation::ifInvocationWithJSONDictionary(json, std::move(object), variablesArray);

  Arguments arguments;
  // Without "argumentsArray" the arguments stay empty.
  if (Ref<NSArray> forms = JSONRead::array(json, "argumentsArray")) {
    arguments.reserve(forms->count());
    for (const id& form : *forms) arguments.push_back(unarchiveValue(form, variablesArray));
  }
  Ref<VXVariable> returnVariable;
  if (Ref<NSDictionary> variableJSON = JSONRead::dictionary(json, "returnValueVariable")) {
    const std::string* uniqueId = JSONRead::text(*variableJSON, "uniqueId");
    if (!uniqueId) fatalError("VXInvocation return variable without a \"uniqueId\" text");
    // Reusing the function's own variable makes the statement write into the same object the body
    // reads. Only when no variable matches is a new variable built from the dictionary.
    returnVariable = variableWithUniqueId(*uniqueId, variablesArray);
    if (!returnVariable) returnVariable = VXVariable::variableWithJSONDictionary(variableJSON);
  }

  if (*kind == "VXMethodInvocation") {
    const std::string* identifier = JSONRead::text(json, "methodUniqueIdentifier");
    if (!identifier) fatalError("VXMethodInvocation without a \"methodUniqueIdentifier\" text");
    // The method is found by its identifier through VXMethod.
    return VXMethodInvocation::methodInvocationWithObject(std::move(object),
                                                          VXMethod::methodWithMethodUniqueIdentifier(*identifier),
                                                          std::move(arguments), std::move(returnVariable));
  }
  if (*kind == "VXFunctionInvocation") {
    Ref<VXCurrentApplication> application = VXCurrentApplication::current();
    if (!application) fatalError("VXFunctionInvocation cannot be read without a current application");
    const std::string* functionUniqueId = JSONRead::text(json, "functionUniqueId");
    if (!functionUniqueId) fatalError("VXFunctionInvocation without a \"functionUniqueId\" text");
    // The function must exist, but is built only when the call first runs:
    // building it now would read a body that calls it again without end.
    if (!application->archivedFunctionsIndexer()->archivedObjectJSONDictionary(*functionUniqueId, false))
      fatalError("VXFunctionInvocation calls no user function: " + *functionUniqueId);
    return std::make_shared<VXFunctionInvocation>()->initWithObject(std::move(object), *functionUniqueId,
                                                                    std::move(arguments), std::move(returnVariable));
  }
  if (*kind == "VXForInvocation")
    return VXForInvocation::forInvocationWithJSONDictionary(json, std::move(object), std::move(arguments),
                                                            variablesArray);
  // Any other "class" text, including a known class name that is not one of the four kinds, stops
  // here.
  fatalError("Cannot unarchive VXInvocation with class: " + *kind);
}
