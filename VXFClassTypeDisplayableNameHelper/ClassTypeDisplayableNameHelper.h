#pragma once
// The short English names a person reads for value types: a class such as
// NSString is "Text", a list of them "List of Texts", and an archived model
// of the application is named by its own display name.
//
// A class is named, first rule that applies:
//   1. the text of its row when it is exactly one of the listed value, view
//      and screen classes (a subclass has a runtime name of its own and is
//      not named by its superclass's row);
//   2. the text of its row when its runtime name is one of the listed names
//      of classes of libraries this one does not link (plugins, backend,
//      methods, mail);
//   3. its runtime name without a leading "VX", "NS" or "UI" (the first that
//      matches), or else without a leading "VPL";
//   4. its runtime name.
// The rows are in ClassTypeDisplayableNameHelper.cpp. A row of rule 1 names
// the class registered under the row's name, so a class that another
// library registers is named once it is registered.
//
// Every name is an attributed string of plain text without attributes; a
// list is "List of " followed by the plural of the element's name
// (EnglishPluralizer). Nothing here is reachable through the runtime, and
// nothing is kept between calls but the object-name cache.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class NSAttributedString;
class ObjCClass;

class ClassTypeDisplayableNameHelper {
 public:
  /// "List of ".
  static constexpr std::string_view arrayOfPrefixString = "List of ";

  /// The name of a class, or of a list of its instances.
  static Ref<NSAttributedString> displayableName(const ObjCClass& cls, bool isArray);
  /// The display name of the archived object with that unique id (through
  /// VXObjectCachedNamesHelper::shared()), or of a list of its instances;
  /// none when neither the cache nor the current application's archives
  /// know the id.
  static Ref<NSAttributedString> displayableName(std::string_view vxObjectUniqueId, bool isArray);
  /// The name without its leading "List of "; a name that does not start
  /// with exactly those letters is answered itself, not copied (none too).
  static Ref<NSAttributedString> removeArrayOfPrefixIfNeeded(const Ref<NSAttributedString>& displayableName);

 private:
  /// The text of a class's name, before the list rule.
  static std::string displayText(const ObjCClass& cls);
  /// The list rule: the text itself, or "List of " and its plural.
  static Ref<NSAttributedString> listed(std::string_view text, bool isArray);
};
