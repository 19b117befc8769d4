#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Helpers/JSON/JSONRead.h"
#include "Helpers/Unwrap/Unwrap.h"
#include "Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"

namespace {

/// The value under a required key: absent is the unwrap failure, present
/// but of another kind the cast failure.
id requiredValue(const NSDictionary& json, std::string_view key) {
  id value = json.objectForKey(key);
  if (!value) fatalError(kFoundNilWhileUnwrapping);
  return value;
}

[[noreturn]] void castFailure(const id& value, std::string_view key, const char* kind) {
  fatalError("Could not cast value of type '" + value->className() + "' under \"" + std::string(key) + "\" to '" +
             kind + "'");
}

NSInteger requiredInteger(const NSDictionary& json, std::string_view key) {
  id value = requiredValue(json, key);
  std::optional<NSInteger> integer = JSONRead::integer(json, key);
  if (!integer) castFailure(value, key, "Int");
  return *integer;
}

/// A number narrowed to single precision, as archives keep it, then widened.
CGFloat requiredFloat(const NSDictionary& json, std::string_view key) {
  id value = requiredValue(json, key);
  Ref<NSNumber> number = JSONRead::number(json, key);
  if (!number) castFailure(value, key, "Float");
  return number->floatValue();
}

VXLayoutAttribute requiredAttribute(const NSDictionary& json, std::string_view key) {
  return unwrap(VXLayoutAttributeFromRawValue(requiredInteger(json, key)));
}

void setText(NSMutableDictionary& json, const std::optional<std::string>& text, std::string_view key) {
  if (text) json.setObject(NSString::stringWithUTF8String(*text), key);
}

}  // namespace

id VXLayoutConstraint::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError(kFoundNilWhileUnwrapping);
  const NSDictionary& json = *jsonDictionary;
  id first = requiredValue(json, "firstViewUniqueId");
  const std::string* firstViewUniqueId = JSONRead::text(json, "firstViewUniqueId");
  if (!firstViewUniqueId) castFailure(first, "firstViewUniqueId", "String");
  VXLayoutAttribute firstLayoutAttribute = requiredAttribute(json, "firstLayoutAttribute");
  VXLayoutRelation relation = unwrap(VXLayoutRelationFromRawValue(requiredInteger(json, "relation")));
  std::optional<std::string> secondViewUniqueId = JSONRead::optionalText(json, "secondViewUniqueId");
  VXLayoutAttribute secondLayoutAttribute = requiredAttribute(json, "secondLayoutAttribute");
  CGFloat multiplier = requiredFloat(json, "multiplier");
  CGFloat constant = requiredFloat(json, "constant");
  std::optional<std::string> uniqueIdOfViewWithSafeArea = JSONRead::optionalText(json, "uniqueIdOfViewWithSafeArea");
  Ref<NSNumber> priority = JSONRead::number(json, "priority");
  return initWithFirstViewUniqueId(*firstViewUniqueId, firstLayoutAttribute, relation, std::move(secondViewUniqueId),
                                   secondLayoutAttribute, multiplier, constant, std::move(uniqueIdOfViewWithSafeArea),
                                   priority ? priority->floatValue() : 1000);
}

Ref<VXLayoutConstraint> VXLayoutConstraint::constraintWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto constraint = std::make_shared<VXLayoutConstraint>();
  constraint->initWithJSONDictionary(jsonDictionary);
  return constraint;
}

Ref<NSMutableDictionary> VXLayoutConstraint::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  setText(*json, firstViewUniqueId_, "firstViewUniqueId");
  json->setObject(NSNumber::numberWithInteger(rawValue(firstLayoutAttribute_)), "firstLayoutAttribute");
  json->setObject(NSNumber::numberWithInteger(rawValue(relation_)), "relation");
  setText(*json, secondViewUniqueId_, "secondViewUniqueId");
  json->setObject(NSNumber::numberWithInteger(rawValue(secondLayoutAttribute_)), "secondLayoutAttribute");
  json->setObject(NSNumber::numberWithFloat(static_cast<float>(multiplier_)), "multiplier");
  json->setObject(NSNumber::numberWithFloat(static_cast<float>(constant_)), "constant");
  setText(*json, uniqueIdOfViewWithSafeArea_, "uniqueIdOfViewWithSafeArea");
  json->setObject(NSNumber::numberWithFloat(priority_), "priority");
  return json;
}
