/*
 * Reads and writes a VXTextField's archive on top of VXView's keys. Reading applies the text,
 * colours, font, keyboard settings, placeholder, alignment, border style and secure entry to the
 * UITextField, and queues the delegate for after setup. Writing takes every value from the
 * described getters, so the archive and user functions read through the same entries.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITextField.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

namespace {

/// The keyboard settings: key, UITextField setter.
struct Setting {
  const char* key;
  void (UITextField::*set)(NSInteger);
};
// The integer settings read in a loop below; a key that is absent leaves that field setting as it
// was.
const Setting kSettings[] = {
    {"returnKeyType", &UITextField::setReturnKeyType},
    {"autocapitalizationType", &UITextField::setAutocapitalizationType},
    {"keyboardType", &UITextField::setKeyboardType},
};

/// The keys written from the described getters, in order.
constexpr std::pair<const char*, const char*> kTextFieldGetterKeys[] = {
    {"text", "method_getText"},
    {"textColor", "method_getTextColor"},
    {"font", "method_getFont"},
    {"placeholder", "method_getPlaceholder"},
    {"placeholderColor", "method_getPlaceholderColor"},
    {"textAlingment", "method_getTextAlingment"},
    {"borderStyle", "method_getBorderStyle"},
    {"returnKeyType", "method_getReturnKeyType"},
    {"autocapitalizationType", "method_getAutocapitalizationType"},
    {"keyboardType", "method_getKeyboardType"},
    {"isSecureTextEntry", "method_getIsSecureTextEntry"},
};

}  // namespace

id VXTextField::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Stored placeholder values are cleared before VXView reads its keys.
  resetStoredProperties();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const Ref<UITextField> field = textFieldView();

  field->setText(JSONRead::optionalText(json, "text"));
  ControlArchive::readColor(json, "textColor", [&](Ref<UIColor> color) {
    // A value under "textColor" that gives no colour is logged and skipped, keeping the field's
    // colour.
    if (color) field->setTextColor(std::move(color));
    else ControlArchive::logSkippedKey(*this, "textColor", "a colour object");
  });
  ControlArchive::readFont(json, "font", *this, [&](Ref<UIFont> font) { field->setFont(std::move(font)); });
  for (const Setting& setting : kSettings)
    if (auto value = JSONRead::integer(json, setting.key)) (*field.*setting.set)(*value);

  // The placeholder and its colour are only stored here. updatePlaceholderAppearance applies both
  // together once both are read. Without a "placeholderColor" dictionary the colour stays as the
  // reset left it.
  placeholder_ = JSONRead::optionalText(json, "placeholder");
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, "placeholderColor"))
    placeholderColor_ = UIColorVXFCore::colorWithJSONDictionary(color);
  updatePlaceholderAppearance();

  // The key is spelled "textAlingment" in the archive; a raw value outside what
  // VXTextAlignmentFromRawValue accepts is logged and skipped.
  if (auto raw = JSONRead::integer(json, "textAlingment")) {
    if (auto alignment = VXTextAlignmentFromRawValue(*raw)) setTextAlignment(*alignment);
    else ControlArchive::logSkippedKey(*this, "textAlingment", "a whole number 0...4");
  }
  // A border style may paint the field; its archived background stays.
  const Ref<UIColor> background = field->backgroundColor();
  // Runs between saving and restoring the background, so the archived background wins over the one
  // the border style may set.
  if (auto style = ControlArchive::requiredInteger(json, "borderStyle", *this)) field->setBorderStyle(*style);
  field->setBackgroundColor(background);
  if (auto secure = JSONRead::boolean(json, "isSecureTextEntry")) field->setSecureTextEntry(*secure);
  // The delegate is named by unique id and set later through "method_setDelegate", once the model
  // it names can be found.
  if (const std::string* delegateId = JSONRead::text(json, "textFieldDelegate"))
    queueLiveModelSetter(VXTextField::staticClass(), "method_setDelegate", *delegateId);
  return self();
}

Ref<NSMutableDictionary> VXTextField::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  ObjCClass* const cls = VXTextField::staticClass();
  // Keys are written in table order, each with the value its described getter answers.
  for (const auto& [key, getter] : kTextFieldGetterKeys)
    ControlArchive::write(*json, key, describedGetterValue(cls, getter));
  // The delegate is written only when the getter answers a VXModel, as its unique id.
  if (auto delegate = cast<VXModel>(describedGetterValue(cls, "method_getDelegate")))
    json->setObject(NSString::stringWithUTF8String(delegate->uniqueId()), "textFieldDelegate");
  return json;
}
