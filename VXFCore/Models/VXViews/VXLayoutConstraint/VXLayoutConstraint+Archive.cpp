/*
 * Reads a layout constraint from its archive dictionary and writes it back under the same keys.
 * Reading reports a missing or malformed required key through RequiredJSONValue with the
 * platform's reports. The optional ids and the priority are read leniently, and everything goes to
 * initWithFirstViewUniqueId. Writing emits raw numbers for the enums and single-precision numbers
 * for multiplier, constant and priority, and leaves out absent ids. constraintWithJSONDictionary
 * allocates and reads in one step.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"

namespace {

// An absent text leaves the key out, so reading it back gives none again.
void setText(NSMutableDictionary& json, const std::optional<std::string>& text, std::string_view key) {
  if (text) json.setObject(NSString::stringWithUTF8String(*text), key);
}

}  // namespace

id VXLayoutConstraint::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary is fatal with the unwrap message.
  if (!jsonDictionary) fatalError(kFoundNilWhileUnwrapping);
  const NSDictionary& json = *jsonDictionary;
  const auto required = RequiredJSONValue::withPlatformReports(json);
  auto attribute = [&](std::string_view key) {
    // The raw value must be an integer and a case; for example, 11 fails naming the key.
    return required.enumCase(VXLayoutAttributeFromRawValue(required.integer(key)), key);
  };
  const std::string& firstViewUniqueId = required.text("firstViewUniqueId");
  VXLayoutAttribute firstLayoutAttribute = attribute("firstLayoutAttribute");
  VXLayoutRelation relation = required.enumCase(VXLayoutRelationFromRawValue(required.integer("relation")), "relation");
  // The second view id is optional, but its attribute is still required.
  std::optional<std::string> secondViewUniqueId = JSONRead::optionalText(json, "secondViewUniqueId");
  VXLayoutAttribute secondLayoutAttribute = attribute("secondLayoutAttribute");
  // Narrowed to single precision, as archives keep them, then widened.
  CGFloat multiplier = required.float32("multiplier");
  CGFloat constant = required.float32("constant");
  std::optional<std::string> uniqueIdOfViewWithSafeArea = JSONRead::optionalText(json, "uniqueIdOfViewWithSafeArea");
  // When no priority number is read, 1000 is used.
  Ref<NSNumber> priority = JSONRead::number(json, "priority");
  return initWithFirstViewUniqueId(firstViewUniqueId, firstLayoutAttribute, relation, std::move(secondViewUniqueId),
                                   secondLayoutAttribute, multiplier, constant, std::move(uniqueIdOfViewWithSafeArea),
                                   priority ? priority->floatValue() : 1000);
}

Ref<VXLayoutConstraint> VXLayoutConstraint::constraintWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Built with the default constructor and then read; the initialiser's id result is not used, and
  // the object made here is returned.
  auto constraint = std::make_shared<VXLayoutConstraint>();
  constraint->initWithJSONDictionary(jsonDictionary);
  return constraint;
}

Ref<NSMutableDictionary> VXLayoutConstraint::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  setText(*json, firstViewUniqueId_, "firstViewUniqueId");
  // Enums are written as the raw numbers that the reader turns back into cases.
  json->setObject(NSNumber::numberWithInteger(rawValue(firstLayoutAttribute_)), "firstLayoutAttribute");
  json->setObject(NSNumber::numberWithInteger(rawValue(relation_)), "relation");
  setText(*json, secondViewUniqueId_, "secondViewUniqueId");
  json->setObject(NSNumber::numberWithInteger(rawValue(secondLayoutAttribute_)), "secondLayoutAttribute");
  // Written as single precision, matching the float32 read, so a value such as 0.1 is kept as its
  // nearest float.
  json->setObject(NSNumber::numberWithFloat(static_cast<float>(multiplier_)), "multiplier");
  json->setObject(NSNumber::numberWithFloat(static_cast<float>(constant_)), "constant");
  setText(*json, uniqueIdOfViewWithSafeArea_, "uniqueIdOfViewWithSafeArea");
  // Priority is always written, so reading it back never falls to 1000 by absence.
  json->setObject(NSNumber::numberWithFloat(priority_), "priority");
  return json;
}
