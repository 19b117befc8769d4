/*
 * Reads and writes a VXSearchBar's archive dictionary. Reading resets the delegate and runs
 * VXView's reader. It then applies each key straight to the UISearchBar or to its search text
 * field, and queues the delegate so it can be resolved later by unique id. Writing starts from
 * VXView's dictionary and fills each key from the class's described getters, looked up by builder
 * name. The key strings in the read tables must stay identical to those in kSearchBarGetterKeys,
 * or a written key is never read back.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UISearchBar.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

namespace {

/// The texts: key, UISearchBar setter.
struct Text {
  // The archive key, read as optional text.
  const char* key;
  // A UISearchBar member function, called through .* on the dereferenced bar.
  void (UISearchBar::*set)(std::optional<std::string>);
};
// Every entry is applied even when its key is absent, so a missing key sets no text rather than
// leaving the view's current text.
const Text kTexts[] = {
    {"placeholder", &UISearchBar::setPlaceholder},
    {"prompt", &UISearchBar::setPrompt},
    {"text", &UISearchBar::setText},
};

/// The five flags: key, UISearchBar setter.
struct SearchBarFlag {
  const char* key;
  void (UISearchBar::*set)(bool);
};
// Unlike the texts, a flag that is absent or not a boolean leaves the view's value unchanged.
const SearchBarFlag kSearchBarFlags[] = {
    {"isTranslucent", &UISearchBar::setTranslucent},
    {"showsBookmarkButton", &UISearchBar::setShowsBookmarkButton},
    {"showsCancelButton", &UISearchBar::setShowsCancelButton},
    {"showsSearchResultsButton", &UISearchBar::setShowsSearchResultsButton},
    {"isSearchResultsButtonSelected", &UISearchBar::setSearchResultsButtonSelected},
};

/// The keys written from the described getters, in order.
constexpr std::pair<const char*, const char*> kSearchBarGetterKeys[] = {
    {"placeholder", "method_getPlaceholder"},
    {"prompt", "method_getPrompt"},
    {"text", "method_getText"},
    {"barStyle", "method_getBarStyle"},
    {"barTintColor", "method_getBarTintColor"},
    {"textFieldBackgroundColor", "method_getTextFieldBackgroundColor"},
    {"textColor", "method_getTextColor"},
    {"tintColor", "method_getTintColor"},
    {"searchBarStyle", "method_getSearchBarStyle"},
    {"isTranslucent", "method_getIsTranslucent"},
    {"showsBookmarkButton", "method_getShowsBookmarkButton"},
    {"showsCancelButton", "method_getShowsCancelButton"},
    {"showsSearchResultsButton", "method_getShowsSearchResultsButton"},
    {"isSearchResultsButtonSelected", "method_getIsSearchResultsButtonSelected"},
};

}  // namespace

id VXSearchBar::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  searchBarDelegate_.reset();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const Ref<UISearchBar> bar = searchBarView();
  // The text field is fetched once here. The two text-field colours below are applied to the
  // field, not to the bar.
  const Ref<UITextField> field = bar->searchTextField();

  // Only the id is kept at this point. The setter with builder name "method_setDelegate" runs
  // later, once the model with that id exists.
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXSearchBar::staticClass(), "method_setDelegate", *delegateId);
  for (const Text& text : kTexts) (*bar.*text.set)(JSONRead::optionalText(json, text.key));
  if (auto style = ControlArchive::requiredInteger(json, "barStyle", *this)) bar->setBarStyle(*style);
  ControlArchive::readColor(json, "barTintColor", [&](Ref<UIColor> color) { bar->setBarTintColor(std::move(color)); });
  ControlArchive::readColor(json, "textFieldBackgroundColor",
                            [&](Ref<UIColor> color) { field->setBackgroundColor(std::move(color)); });
  ControlArchive::readColor(json, "textColor", [&](Ref<UIColor> color) { field->setTextColor(std::move(color)); });
  // The tint colour is read as a dictionary and converted here, unlike the other colours, which
  // readColor handles.
  if (Ref<NSDictionary> tint = ControlArchive::requiredDictionary(json, "tintColor", *this))
    bar->setTintColor(UIColorVXFCore::colorWithJSONDictionary(tint));
  // The style is applied as an unsigned long long value, the same width that getSearchBarStyle
  // returns.
  if (Ref<NSNumber> style = ControlArchive::requiredNumber(json, "searchBarStyle", *this))
    bar->setSearchBarStyle(style->unsignedLongLongValue());
  for (const SearchBarFlag& flag : kSearchBarFlags)
    if (auto value = ControlArchive::requiredBoolean(json, flag.key, *this)) (*bar.*flag.set)(*value);
  return self();
}

Ref<NSMutableDictionary> VXSearchBar::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  ObjCClass* const cls = VXSearchBar::staticClass();
  // The key is written only when the getter yields a VXModel; with no delegate, "delegateUniqueId"
  // is left out.
  if (auto delegate = cast<VXModel>(describedGetterValue(cls, "method_getDelegate")))
    json->setObject(NSString::stringWithUTF8String(delegate->uniqueId()), "delegateUniqueId");
  // Each getter's result is passed to ControlArchive::write under its key, in table order.
  for (const auto& [key, getter] : kSearchBarGetterKeys)
    ControlArchive::write(*json, key, describedGetterValue(cls, getter));
  return json;
}
