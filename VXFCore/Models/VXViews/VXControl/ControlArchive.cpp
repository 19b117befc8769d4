/*
 * Shared helpers that control models use to read and write their archives. Each required reader
 * wraps a JSONRead call, logs a "skips" line naming the owner and key when the result is empty,
 * and returns that empty result so the caller can leave the setting alone. The colour and font
 * readers call the given setter only when a usable form is present. write stores the archive form
 * of non-null values only. delegateModel narrows a value to a live model and logs when something
 * else was given.
 */
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"

#include <string>

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "logging/Log.h"

namespace ControlArchive {

// Builds messages such as: <class name> <unique id> skips "enabled": it needs a boolean, with the
// owner's class name and unique id.
void logSkippedKey(const VXModel& owner, std::string_view key, std::string_view what) {
  VXFLog::log()->error(owner.className() + " " + owner.uniqueId() + " skips \"" + std::string(key) + "\": it needs " +
                       std::string(what));
}

// Any empty result from JSONRead is logged the same way here; the caller gets back exactly what
// JSONRead returned.
std::optional<bool> requiredBoolean(const NSDictionary& json, std::string_view key, const VXModel& owner) {
  auto value = JSONRead::boolean(json, key);
  if (!value) logSkippedKey(owner, key, "a boolean");
  return value;
}

std::optional<NSInteger> requiredInteger(const NSDictionary& json, std::string_view key, const VXModel& owner) {
  auto value = JSONRead::integer(json, key);
  if (!value) logSkippedKey(owner, key, "a whole number");
  return value;
}

Ref<NSNumber> requiredNumber(const NSDictionary& json, std::string_view key, const VXModel& owner) {
  Ref<NSNumber> value = JSONRead::number(json, key);
  if (!value) logSkippedKey(owner, key, "a number");
  return value;
}

Ref<NSDictionary> requiredDictionary(const NSDictionary& json, std::string_view key, const VXModel& owner) {
  Ref<NSDictionary> value = JSONRead::dictionary(json, key);
  if (!value) logSkippedKey(owner, key, "an object");
  return value;
}

// A missing key, or one whose value is not an object, does not call the setter and logs nothing,
// unlike the required readers.
void readColor(const NSDictionary& json, std::string_view key, const std::function<void(Ref<UIColor>)>& set) {
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, key)) set(UIColorVXFCore::colorWithJSONDictionary(color));
}

// The function returns false silently when there is no object under the key. It also returns
// false, with a log, when the object has no "fontName" text. It returns true only after the setter
// has been called.
bool readFont(const NSDictionary& json, std::string_view key, const VXModel& owner,
              const std::function<void(Ref<UIFont>)>& set) {
  Ref<NSDictionary> form = JSONRead::dictionary(json, key);
  if (!form) return false;
  if (!JSONRead::text(*form, "fontName")) {
    logSkippedKey(owner, key, "a \"fontName\" text");
    return false;
  }
  set(UIFontVXFCore::fontWithJSONDictionary(form));
  return true;
}

// A null value writes nothing, so the key is left out of the archive.
void write(NSMutableDictionary& json, std::string_view key, const id& value) {
  if (value) json.setObject(VXView::archiveForm(value), key);
}

// A null value gives a null model without a log. A non-null value that is not a VXModel also gives
// null, but is logged.
Ref<VXModel> delegateModel(const id& value, const VXModel& owner) {
  auto model = cast<VXModel>(value);
  if (!model && value)
    VXFLog::log()->error(owner.className() + " " + owner.uniqueId() + " gets no live model as its delegate");
  return model;
}

}  // namespace ControlArchive
