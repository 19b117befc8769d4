/*
 * Reads required keys of an archived dictionary in one of two reporting modes, chosen by whether
 * an owner is set; the PlatformReports constructor leaves it unset. Each reader fetches the value
 * through valueFor, which stops on a missing key, then checks the kind and hands a mismatch to
 * wrongKind. With an owner, both failures end in fail's message. Without one, a missing key
 * becomes ArchiveReadContext's located forced-unwrap report, and a wrong kind becomes the
 * platform's cast report.
 */
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"

#include <utility>

#include "Platform/Foundation/NSArray.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"

RequiredJSONValue::RequiredJSONValue(const NSDictionary& json, std::string owner)
    : json_(json), owner_(std::move(owner)) {}

RequiredJSONValue::RequiredJSONValue(const NSDictionary& json, PlatformReports) : json_(json) {}

RequiredJSONValue RequiredJSONValue::withPlatformReports(const NSDictionary& json) {
  return RequiredJSONValue(json, PlatformReports{});
}

void RequiredJSONValue::fail(std::string_view key, std::string_view what) const {
  // Outside an archived read, failOnKey stops with the bare report; inside one, it adds the key
  // and the object's location.
  if (!owner_) ArchiveReadContext::failOnKey(kFoundNilWhileUnwrapping, key);
  fatalError(*owner_ + " needs \"" + std::string(key) + "\" as " + std::string(what));
}

id RequiredJSONValue::valueFor(std::string_view key, std::string_view what) const {
  id value = json_.objectForKey(key);
  if (!value) fail(key, what);
  return value;
}

void RequiredJSONValue::wrongKind(const id& value, std::string_view key, std::string_view what,
                                  std::string_view type) const {
  // Platform mode names the value's actual class and the expected type, as in 'NSString' under
  // "alpha" to 'Int'; owner mode ignores `type`.
  if (!owner_) castFailure(value->className(), type, key);
  fail(key, what);
}

const std::string& RequiredJSONValue::text(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  const std::string* text = JSONRead::text(json_, key);
  if (!text) wrongKind(value, key, what, "String");
  return *text;
}

NSInteger RequiredJSONValue::integer(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  // JSONRead::integer rejects booleans and fractional floats, so 2.5 or true here is the wrong
  // kind, while 4.0 reads as 4.
  std::optional<NSInteger> integer = JSONRead::integer(json_, key);
  if (!integer) wrongKind(value, key, what, "Int");
  return *integer;
}

Ref<NSNumber> RequiredJSONValue::numberOrBoolean(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  auto number = cast<NSNumber>(value);
  if (!number) wrongKind(value, key, what, "NSNumber");
  return number;
}

float RequiredJSONValue::float32(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  Ref<NSNumber> number = JSONRead::number(json_, key);
  if (!number) wrongKind(value, key, what, "Float");
  return number->floatValue();
}

bool RequiredJSONValue::boolean(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  auto number = cast<NSNumber>(value);
  // Besides JSON booleans, a number counts only when it equals 0 or 1: 1.0 reads true, and 2 is
  // the wrong kind.
  if (!number || (!number->isBoolean() && number->doubleValue() != 0 && number->doubleValue() != 1))
    wrongKind(value, key, what, "Bool");
  return number->boolValue();
}

Ref<NSDictionary> RequiredJSONValue::dictionary(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  auto dictionary = cast<NSDictionary>(value);
  if (!dictionary) wrongKind(value, key, what, "NSDictionary");
  return dictionary;
}

std::vector<Ref<NSDictionary>> RequiredJSONValue::dictionaries(std::string_view key, std::string_view what) const {
  id value = valueFor(key, what);
  // A value that is not a list casts to none, which JSONRead::dictionaries also turns into none,
  // so it shares the wrong-kind failure with a list holding a non-object.
  auto dictionaries = JSONRead::dictionaries(cast<NSArray>(value));
  if (!dictionaries) wrongKind(value, key, what, "[NSDictionary]");
  return std::move(*dictionaries);
}
