/*
 * Converts a BindableValuePlaceholderEnum to and from its archive dictionary, where each kind sits
 * under one top-level key. jsonDictionary visits the held kind and writes that key, while
 * fromJSONDictionary tests the keys in a fixed order and reads the first one present. Constants
 * under "staticValue" that are colours, fonts, image assets, dates, sizes or URLs become
 * dictionaries that are rebuilt by their "class" or by their shape, and other constants pass
 * through unchanged. Arrays hold nested placeholders and are read and written recursively, and
 * malformed or unknown forms stop the process.
 */
#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace {

using B = BindableValuePlaceholderEnum;

Ref<NSString> text(std::string value) { return NSString::stringWithUTF8String(std::move(value)); }

// A new mutable dictionary with one key; callers may add more keys to it.
Ref<NSMutableDictionary> oneKey(std::string_view key, id value) {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(std::move(value), key);
  return dictionary;
}

/// The form of a constant under "staticValue": the first of colour, font,
/// image asset, date, size and URL that fits, else the value itself.
id staticValueForm(const id& value) {
  // A null constant is written as NSNull, since a Foundation dictionary cannot hold nil.
  if (!value) return NSNull::null();
  if (auto color = cast<UIColor>(value)) return UIColorVXFCore::jsonDictionary(*color);
  if (auto font = cast<UIFont>(value)) return UIFontVXFCore::jsonDictionary(*font);
  if (auto asset = cast<VXImageAsset>(value)) return asset->jsonDictionary();
  // Example: a date 60 seconds after the reference date becomes {"class": "Date",
  // "timeIntervalSinceReferenceDate": 60}, which staticValueFromForm reads back.
  if (auto date = cast<NSDate>(value)) {
    auto form = oneKey("class", text("Date"));
    form->setObject(NSNumber::numberWithDouble(date->timeIntervalSinceReferenceDate()),
                    "timeIntervalSinceReferenceDate");
    return form;
  }
  if (auto size = cast<VXSize>(value)) return size->jsonDictionary();
  if (auto url = cast<NSURL>(value)) {
    auto form = oneKey("class", text("URL"));
    form->setObject(text(url->absoluteString()), "absoluteString");
    return form;
  }
  // Numbers, texts and any other values go in unchanged.
  return value;
}

// Being noreturn, it lets the branches below call it with no following return, so control never
// falls through to the next class test.
[[noreturn]] void malformed(std::string_view what, const NSDictionary& form) {
  fatalError("Malformed " + std::string(what) + " in bindable value: " + form.description());
}

/// The required keys of the form under `formKey` of a bindable value.
RequiredJSONValue requiredKeys(const NSDictionary& form, std::string_view formKey) {
  return RequiredJSONValue(form, "The bindable value's \"" + std::string(formKey) + "\"");
}

/// A constant read from a dictionary, by its "class".
id staticValueFromForm(const Ref<NSDictionary>& form) {
  // A missing or non-text "class" leaves cls null, and then only the size test can match.
  const std::string* cls = JSONRead::text(*form, "class");
  if (cls && *cls == "UIColor") {
    if (auto color = UIColorVXFCore::colorWithJSONDictionary(form)) return color;
    malformed("colour", *form);
  }
  if (cls && *cls == "UIFont") {
    if (auto font = UIFontVXFCore::fontWithJSONDictionary(form)) return font;
    malformed("font", *form);
  }
  if (cls && *cls == "URL") {
    // A URL form must carry the text "absoluteString"; a text that NSURL refuses counts as
    // malformed.
    if (auto url = NSURL::URLWithString(requiredKeys(*form, "staticValue").text("absoluteString"))) return url;
    malformed("URL", *form);
  }
  if (cls && *cls == "VXImageAsset") return std::make_shared<VXImageAsset>()->initWithJSONDictionary(form);
  if (cls && *cls == "Date") {
    auto seconds = JSONRead::number(*form, "timeIntervalSinceReferenceDate");
    if (!seconds) malformed("date", *form);
    return NSDate::dateWithTimeIntervalSinceReferenceDate(seconds->doubleValue());
  }
  // This test needs no "class", so any dictionary that VXSize accepts is read as a size.
  if (VXSize::isValidVXSizeJSONDictionary(form)) return VXSize::sizeWithJSONDictionary(form);
  // Any other dictionary stops the process, including one with an unknown "class".
  fatalError("Do not support this classes initialization with json dictionary.");
}

/// The dictionary under the key when every value in it is a text.
Ref<NSDictionary> dictionaryOfTexts(const NSDictionary& form, std::string_view key) {
  auto dictionary = JSONRead::dictionary(form, key);
  if (!dictionary) return nullptr;
  // An empty dictionary passes here, and its required keys then fail when they are read.
  bool allTexts = std::ranges::all_of(
      *dictionary, [](const NSDictionary::Entry& entry) { return cast<NSString>(entry.value) != nullptr; });
  // A single non-text value makes the key count as absent, so fromJSONDictionary goes on to the
  // later keys.
  return allTexts ? dictionary : nullptr;
}

B readArray(const NSDictionary& form) {
  const RequiredJSONValue required = requiredKeys(form, "array");
  const char* updateTypes = "\"set\", \"append\" or \"remove\"";
  // The text of expected values goes to both text and fail, so either message lists the three
  // allowed types; an unknown raw value such as "insert" fails here.
  auto updateType = B::arrayUpdateTypeFromRawValue(required.text("updateType", updateTypes));
  if (!updateType) required.fail("updateType", updateTypes);
  std::vector<Ref<NSDictionary>> forms = required.dictionaries("bindableValuePlaceholders");
  B::Array array{*updateType, {}};
  array.bindableValuePlaceholders.reserve(forms.size());
  // Each element is read by fromJSONDictionary itself, so arrays can nest, and a bad element stops
  // the whole read.
  for (const Ref<NSDictionary>& elementForm : forms)
    array.bindableValuePlaceholders.push_back(B::fromJSONDictionary(*elementForm));
  return array;
}

}  // namespace

BindableValuePlaceholderEnum BindableValuePlaceholderEnum::fromJSONDictionary(const NSDictionary& form) {
  // Order matters: a form with several keys is read as the first kind found, so "staticValue" wins
  // over every other key.
  if (id constant = form.objectForKey("staticValue")) {
    // A dictionary constant is always rebuilt by its class or shape; a non-dictionary constant,
    // such as a number or a text, is kept as it is.
    if (auto dictionary = cast<NSDictionary>(constant)) return StaticValue{staticValueFromForm(dictionary)};
    return StaticValue{constant};
  }
  if (auto path = JSONRead::optionalText(form, "modelVariablePath")) return ModelVariablePath{std::move(*path)};
  if (auto functionId = JSONRead::optionalText(form, "functionUniqueId")) return Function{std::move(*functionId)};
  if (auto viewId = JSONRead::optionalText(form, "vxViewUniqueId")) return VxView{std::move(*viewId)};
  if (auto path = JSONRead::optionalText(form, "currentUserBackend")) return CurrentUserBackend{std::move(*path)};
  // Both keys are required texts, and bindedType is converted from its archive text.
  if (auto item = dictionaryOfTexts(form, "selectedAutomatedArrayItem")) {
    const RequiredJSONValue required = requiredKeys(*item, "selectedAutomatedArrayItem");
    auto bindedType = AutomatedArrayBindedTypeEnum::fromArchiveText(required.text("bindedType"));
    return SelectedAutomatedArrayItem{required.text("automatedArrayVxViewUniqueId"), std::move(bindedType)};
  }
  // Unlike the two item kinds, this dictionary need not hold only texts, since it carries a list
  // of forms.
  if (auto array = JSONRead::dictionary(form, "array")) return readArray(*array);
  // The name is required; variablePath is optional and stays none when absent.
  if (auto response = dictionaryOfTexts(form, "responseParameter"))
    return ResponseParameter{requiredKeys(*response, "responseParameter").text("responseParameterName"),
                             JSONRead::optionalText(*response, "variablePath")};
  // A form with none of these keys stops the process.
  fatalError("Cannot created BindableValuePlaceholderEnum using: " + form.description());
}

Ref<NSMutableDictionary> BindableValuePlaceholderEnum::jsonDictionary() const {
  // One overload per kind: std::visit does not compile if a kind is added to the variant without
  // an overload here.
  struct Writer {
    Ref<NSMutableDictionary> operator()(const ModelVariablePath& kind) const {
      return oneKey("modelVariablePath", text(kind.path));
    }
    Ref<NSMutableDictionary> operator()(const Function& kind) const {
      return oneKey("functionUniqueId", text(kind.functionUniqueId));
    }
    Ref<NSMutableDictionary> operator()(const VxView& kind) const {
      return oneKey("vxViewUniqueId", text(kind.vxViewUniqueId));
    }
    Ref<NSMutableDictionary> operator()(const StaticValue& kind) const {
      return oneKey("staticValue", staticValueForm(kind.value));
    }
    Ref<NSMutableDictionary> operator()(const SelectedAutomatedArrayItem& kind) const {
      auto item = oneKey("automatedArrayVxViewUniqueId", text(kind.automatedArrayVxViewUniqueId));
      item->setObject(text(kind.bindedType.archiveText()), "bindedType");
      return oneKey("selectedAutomatedArrayItem", item);
    }
    Ref<NSMutableDictionary> operator()(const CurrentUserBackend& kind) const {
      return oneKey("currentUserBackend", text(kind.path));
    }
    Ref<NSMutableDictionary> operator()(const Array& kind) const {
      std::vector<id> forms;
      forms.reserve(kind.bindableValuePlaceholders.size());
      for (const B& element : kind.bindableValuePlaceholders) forms.push_back(element.jsonDictionary());
      // The update type is written as its raw value, the same text that readArray converts back.
      auto array = oneKey("updateType", text(std::string(rawValue(kind.updateType))));
      array->setObject(NSArray::arrayWithObjects(std::move(forms)), "bindableValuePlaceholders");
      return oneKey("array", array);
    }
    Ref<NSMutableDictionary> operator()(const ResponseParameter& kind) const {
      auto response = oneKey("responseParameterName", text(kind.responseParameterName));
      // variablePath is written only when present, which matches its optional read.
      if (kind.variablePath) response->setObject(text(*kind.variablePath), "variablePath");
      return oneKey("responseParameter", response);
    }
  };
  return std::visit(Writer{}, kind_);
}
