/*
 * Converts archived objects to and from JSON. Reading turns text or data into a top-level
 * dictionary, then builds the class named under "class" from it. Writing posts a notification
 * carrying the object, then pretty-prints the object's JSON dictionary. Every failure on either
 * path is a fatalError whose message names what was being read or written.
 */
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/ReaderMadeJSON.h"
#include "VXFCore/Models/VXObject/VXObject.h"

const std::string& ArchiveHelper::DidCreateJSONStringForVXObjectNotificationName() {
  // A function-local static keeps one string for the process, initialised once even across
  // threads.
  static const std::string name = "ArchiveHelper_DidCreateJSONStringForVXObjectNotificationName";
  return name;
}

std::string ArchiveHelper::jsonString(const Ref<VXObject>& object) const {
  if (!object) fatalError("Cannot write JSON text of no object");
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(object, "vxObject");
  // Posted before serialising, so the name cache records the object even if writing it then stops
  // with a fatalError.
  NSNotificationCenter::defaultCenter()->postNotificationName(DidCreateJSONStringForVXObjectNotificationName(), nullptr,
                                                              userInfo);
  // The class name is used only in the failure message.
  return prettyJSONString(object->jsonDictionary(), object->className());
}

Ref<VXObject> ArchiveHelper::vxObject(std::string_view jsonString) const {
  return vxObjectFromJSONDictionary(jsonDictionaryFromString(jsonString, "Archived object"));
}

Ref<VXObject> ArchiveHelper::vxObjectFromJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  const std::string* className = jsonDictionary ? JSONRead::text(*jsonDictionary, "class") : nullptr;
  if (!className) fatalError("Archived object without a \"class\" text");
  // Checks run in order: name present, class known, class a subclass of VXObject, instance made.
  // Each failure names the class.
  ObjCClass* cls = NSClassFromStringVexluneSafe(*className);
  if (!cls) fatalError("Archived object of unknown class \"" + *className + "\"");
  if (!cls->isSubclassOfClass(VXObject::staticClass()))
    fatalError("Archived object of class \"" + *className + "\", which is not a VXObject");
  auto object = cast<VXObject>(cls->createInstance());
  if (!object) fatalError("Archived object of class \"" + *className + "\", which cannot be made from JSON");
  // initWithJSONDictionary may answer a different object or none; its answer, not the blank
  // instance, is returned.
  auto result = cast<VXObject>(object->initWithJSONDictionary(jsonDictionary));
  if (!result) fatalError("Class \"" + *className + "\" made no VXObject from its JSON");
  return result;
}

namespace {

template <class Text> Ref<NSDictionary> topLevelDictionary(Text&& json, std::string_view what) {
  Ref<NSError> error;
  // Forwarding passes the text view or the moved NSData on to the parser unchanged.
  id object = NSJSONSerialization::JSONObjectWithData(std::forward<Text>(json), 0, &error);
  if (!object) fatalError(std::string(what) + " is not valid JSON: " + error->localizedDescription());
  auto dictionary = cast<NSDictionary>(object);
  // Valid JSON whose top level is an array, string or number is refused here.
  if (!dictionary) fatalError(std::string(what) + " is not a JSON object at its top level");
  return dictionary;
}

}  // namespace

Ref<NSDictionary> ArchiveHelper::jsonDictionaryFromString(std::string_view jsonString, std::string_view what) {
  return topLevelDictionary(jsonString, what);
}

Ref<NSDictionary> ArchiveHelper::jsonDictionaryFromData(Ref<NSData> json, std::string_view what) {
  return topLevelDictionary(std::move(json), what);
}

std::string ArchiveHelper::prettyJSONString(const Ref<NSDictionary>& jsonDictionary, std::string_view owner) {
  Ref<NSError> error;
  std::optional<std::string> text =
      NSJSONSerialization::dataWithJSONObject(jsonDictionary, NSJSONSerialization::WritingPrettyPrinted, &error);
  // No text means the dictionary held a value with no JSON form; the parser's error description is
  // added to the message.
  if (!text)
    fatalError("The JSON form of " + std::string(owner) + " cannot be written: " + error->localizedDescription());
  return std::move(*text);
}

void ArchiveHelper::declareRuntimeFace(objc::ClassDeclaration<ArchiveHelper>& d) {
  // A plain instance holds no state, so init just answers the receiver.
  d.method("init", &ArchiveHelper::selfRef);
  // jsonString is overloaded; the runtime reaches the one for any object.
  d.method("JSONStringForVXObject:",
           static_cast<std::string (ArchiveHelper::*)(const Ref<VXObject>&) const>(&ArchiveHelper::jsonString));
}
