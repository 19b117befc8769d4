/*
 * Reads and writes a text view model's JSON archive. initWithJSONDictionary lets VXView read the
 * shared view keys and make the UITextView. It then resets both flags and applies the text view's
 * own keys to the view. The delegate, known only by its id, is queued to be set once the screen is
 * built. jsonDictionary adds the text view's keys, read through the described getters, to VXView's
 * archive.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"

namespace {

/// The keys written from the described getters, in order.
constexpr std::pair<const char*, const char*> kTextViewGetterKeys[] = {
    {"text", "method_getText"},
    {"textColor", "method_getTextColor"},
    {"font", "method_getFont"},
    {"textAlingment", "method_getTextAlingment"},
    {"isEditable", "method_getIsEditable"},
    {"isSelectable", "method_getIsSelectable"},
};

}  // namespace

id VXTextView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The delegate is cleared before the base reads the archive, so an archive without
  // "textViewDelegate" leaves none.
  textViewDelegate_.reset();
  VXView::initWithJSONDictionary(jsonDictionary);
  // Both flags start true here, so an archive missing either key keeps that default.
  setUpFlags();
  const NSDictionary& json = *jsonDictionary;
  const Ref<UITextView> view = textView();

  if (auto text = JSONRead::optionalText(json, "text")) view->setText(std::move(text));
  ControlArchive::readColor(json, "textColor", [&](Ref<UIColor> color) {
    if (color) view->setTextColor(std::move(color));
    else ControlArchive::logSkippedKey(*this, "textColor", "a colour object");
  });
  ControlArchive::readFont(json, "font", *this, [&](Ref<UIFont> font) { view->setFont(std::move(font)); });
  if (auto raw = ControlArchive::requiredInteger(json, "textAlingment", *this)) {
    if (auto alignment = VXTextAlignmentFromRawValue(*raw)) setTextAlignment(*alignment);
    else ControlArchive::logSkippedKey(*this, "textAlingment", "a whole number 0...4");
  }
  // Editable is applied before selectable. So isEditable true with isSelectable false ends with
  // both false, because storing unselectable also clears editable.
  if (auto editable = JSONRead::boolean(json, "isEditable")) setIsEditable(*editable);
  if (auto selectable = JSONRead::boolean(json, "isSelectable")) setIsSelectable(*selectable);
  // Only the id is known while reading. The setter runs later with the live model of that id.
  if (const std::string* delegateId = JSONRead::text(json, "textViewDelegate"))
    queueLiveModelSetter(VXTextView::staticClass(), "method_setTextViewDelegate", *delegateId);
  return self();
}

Ref<NSMutableDictionary> VXTextView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  for (const auto& [key, getter] : kTextViewGetterKeys)
    ControlArchive::write(*json, key, describedGetterValue(VXTextView::staticClass(), getter));
  // The delegate is archived by its unique id, and only while the weakly held model is still
  // alive.
  if (Ref<VXModel> delegate = textViewDelegate())
    json->setObject(NSString::stringWithUTF8String(delegate->uniqueId()), "textViewDelegate");
  return json;
}
