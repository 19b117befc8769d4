#pragma once
// Reading and writing the keys of a standard control's archive, shared by
// the control classes.
//
// A key the control needs that is missing or of another form is skipped
// with an error log naming the control and the key, and the UIKit view
// keeps its own value: one broken key of a hand-made app description costs
// that value, not the whole app. Optional keys are read leniently
// (JSONRead).
#include <functional>
#include <optional>
#include <string_view>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"

class UIColor;
class UIFont;
class VXImageAsset;
class VXModel;

namespace ControlArchive {

/// "<class> <uniqueId> skips "<key>": it needs <what>", at error level.
void logSkippedKey(const VXModel& owner, std::string_view key, std::string_view what);

// Required keys: the value, or none after the log line.
std::optional<bool> requiredBoolean(const NSDictionary& json, std::string_view key, const VXModel& owner);
/// A whole number (a float counts when it is whole).
std::optional<NSInteger> requiredInteger(const NSDictionary& json, std::string_view key, const VXModel& owner);
/// Any number that is not a boolean.
Ref<NSNumber> requiredNumber(const NSDictionary& json, std::string_view key, const VXModel& owner);
Ref<NSDictionary> requiredDictionary(const NSDictionary& json, std::string_view key, const VXModel& owner);

/// A colour key: when it holds an object, `set` gets the colour it makes
/// (none when it makes none); any other value is left alone.
void readColor(const NSDictionary& json, std::string_view key, const std::function<void(Ref<UIColor>)>& set);

/// A font key: when it holds a font object, `set` gets its font and the
/// answer is true; an object without a "fontName" text is skipped with a
/// log line (the font reader would stop the whole app for it).
bool readFont(const NSDictionary& json, std::string_view key, const VXModel& owner,
              const std::function<void(Ref<UIFont>)>& set);

/// Stores a getter's value under the key when there is one, colours and
/// fonts in their object forms (VXView::archiveForm).
void write(NSMutableDictionary& json, std::string_view key, const id& value);

/// What the archive's delegate setter gets once the screen is built: the
/// live model, or none (with a log line when a unique id named no live
/// model and the null object came instead).
Ref<VXModel> delegateModel(const id& value, const VXModel& owner);

}  // namespace ControlArchive
