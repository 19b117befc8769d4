#pragma once
// Turns JSON text into archived objects and archived objects into JSON text.
// Every archived object names its runtime class under "class"; reading one
// looks the class up by that name and lets the class read the dictionary.
// Writing is pretty-printed UTF-8 with no defined key order.
//
// Text or dictionaries that cannot become the object asked for (not JSON, a
// top level that is not an object, no "class" text, a class that is unknown
// or not an archived object) are broken invariants.
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSData;
class NSDictionary;
class VXApplication;
class VXObject;

class ArchiveHelper : public NSObject {
  VX_OBJECT_NAMED(ArchiveHelper, NSObject, "VXFCore.ArchiveHelper")
 public:
  /// "ArchiveHelper_DidCreateJSONStringForVXObjectNotificationName": posted
  /// with {"vxObject": object} before an object (not an application) is written.
  static const std::string& DidCreateJSONStringForVXObjectNotificationName();

  ArchiveHelper() = default;

  /// The app description text of an application. Posts nothing.
  virtual std::string jsonString(const Ref<VXApplication>& application) const;
  /// The application of an app description; the text's "class" is not read.
  virtual Ref<VXApplication> vxApplication(std::string_view jsonString) const;
  /// The same for the bytes of a file (NSFileManager::contentsAtPath),
  /// which are decoded where they lie when no one else holds the data.
  Ref<VXApplication> vxApplicationFromData(Ref<NSData> json) const;
  /// The JSON text of an object, after posting the notification.
  virtual std::string jsonString(const Ref<VXObject>& object) const;
  /// The object that a JSON text describes, of the class it names.
  virtual Ref<VXObject> vxObject(std::string_view jsonString) const;

  /// The object that a JSON object describes, of the class it names.
  static Ref<VXObject> vxObjectFromJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// The top-level JSON object of a text; `what` names the text in the
  /// message of the broken invariant raised when it is not one.
  static Ref<NSDictionary> jsonDictionaryFromString(std::string_view jsonString, std::string_view what);
  static Ref<NSDictionary> jsonDictionaryFromData(Ref<NSData> json, std::string_view what);
  /// Pretty-printed JSON text of a dictionary; one that holds a value with
  /// no JSON form is a broken invariant of `owner`.
  static std::string prettyJSONString(const Ref<NSDictionary>& jsonDictionary, std::string_view owner);

  static void declareRuntimeFace(objc::ClassDeclaration<ArchiveHelper>& d);
};
