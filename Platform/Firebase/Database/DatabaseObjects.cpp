/*
 * Converts runtime objects (NSNull, NSNumber, NSString, NSDictionary, NSArray) into DatabaseValue
 * trees and back. It also supplies the server-timestamp placeholder and the time that replaces it.
 * toValue walks the object recursively through convert. It stops at the first class it cannot
 * store, non-text key, unknown server value or overly deep nesting, and puts the reason in the
 * optional error string. toObject maps back and chooses between an array and a dictionary from the
 * object's keys.
 */
#include "Platform/Firebase/Database/DatabaseObjects.h"

#include <cmath>

#include "Platform/Firebase/Values/DatabaseSortKey.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"

namespace DatabaseObjects {
namespace {

// Depth 0 is the top object, so 65 levels are accepted; anything deeper is refused rather than
// recursed into.
constexpr size_t MaxObjectDepth = 64;

std::optional<DatabaseValue> convert(const id& object, std::optional<int64_t> serverTime, std::string* error,
                                     size_t depth) {
  auto refuse = [&](std::string message) -> std::optional<DatabaseValue> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  if (depth > MaxObjectDepth) return refuse("the value is nested too deeply");
  if (!object || NSNull::isNull(object)) return DatabaseValue();
  if (auto number = std::dynamic_pointer_cast<NSNumber>(object)) {
    // Booleans are NSNumbers too, so they must be told apart before the general number case.
    if (number->isBoolean()) return DatabaseValue::boolean(number->boolValue());
    return DatabaseValue::number(number->doubleValue());
  }
  if (auto text = std::dynamic_pointer_cast<NSString>(object)) return DatabaseValue::string(text->UTF8String());
  if (auto dictionary = std::dynamic_pointer_cast<NSDictionary>(object)) {
    // Only a one-entry dictionary whose .sv value is a text counts as a server value; {".sv": 1}
    // is stored as a plain object.
    if (dictionary->count() == 1) {
      auto sv = dictionary->objectForKey(std::string_view(".sv"));
      if (auto kind = std::dynamic_pointer_cast<NSString>(sv)) {
        if (kind->UTF8String() == "timestamp")
          return serverTime ? DatabaseValue::number(static_cast<double>(*serverTime)) : serverTimestamp();
        return refuse("unknown server value \"" + kind->UTF8String() + "\"");
      }
    }
    std::vector<DatabaseValue::Child> children;
    children.reserve(dictionary->count());
    for (const auto& entry : *dictionary) {
      if (!entry.keyText) return refuse("a key must be text");
      auto child = convert(entry.value, serverTime, error, depth + 1);
      // A failing child stops the whole conversion; its error is already set.
      if (!child) return std::nullopt;
      children.emplace_back(*entry.keyText, std::move(*child));
    }
    return DatabaseValue::object(std::move(children));
  }
  if (auto array = std::dynamic_pointer_cast<NSArray>(object)) {
    std::vector<DatabaseValue::Child> children;
    children.reserve(array->count());
    for (size_t i = 0; i < array->count(); ++i) {
      auto child = convert(array->objectAtIndex(i), serverTime, error, depth + 1);
      if (!child) return std::nullopt;
      // Array positions become the keys "0", "1" and so on.
      children.emplace_back(std::to_string(i), std::move(*child));
    }
    return DatabaseValue::object(std::move(children));
  }
  return refuse("a value of class " + object->className() + " cannot be stored");
}

}  // namespace

std::optional<DatabaseValue> toValue(const id& object, std::optional<int64_t> serverTime, std::string* error) {
  return convert(object, serverTime, error, 0);
}

DatabaseValue serverTimestamp() { return DatabaseValue::object({{".sv", DatabaseValue::string("timestamp")}}); }

bool isServerTimestamp(const DatabaseValue& value) {
  if (!value.isObject() || value.children().size() != 1) return false;
  const auto& [key, child] = value.children().front();
  return key == ".sv" && child.kind() == DatabaseValue::Kind::String && child.stringValue() == "timestamp";
}

id toObject(const DatabaseValue& value) {
  switch (value.kind()) {
    case DatabaseValue::Kind::Null: return nullptr;
    case DatabaseValue::Kind::Bool: return NSNumber::numberWithBool(value.boolValue());
    case DatabaseValue::Kind::Number: {
      double number = value.numberValue();
      // Whole numbers within ±2^53 are exact as long long: 3.0 becomes the integer 3, while 3.5
      // stays a double.
      if (std::nearbyint(number) == number && std::fabs(number) <= 9007199254740992.0)
        return NSNumber::numberWithLongLong(static_cast<long long>(number));
      return NSNumber::numberWithDouble(number);
    }
    case DatabaseValue::Kind::String: return NSString::stringWithUTF8String(value.stringValue());
    case DatabaseValue::Kind::Object: break;
  }
  const auto& children = value.children();
  // Children are in key order, so integer keys come first, ascending.
  bool list = !children.empty();
  int64_t largest = -1;
  for (const auto& child : children) {
    auto index = DatabaseSortKey::integerKey(child.first);
    if (!index || *index < 0) {
      list = false;
      break;
    }
    largest = *index;
  }
  // For keys 0, 1 and 3: 3 × 2 = 6 > 4, so the result is the array [a, b, NSNull, d]. For keys 0
  // and 9: 4 > 10 fails, so the result is a dictionary.
  if (list && static_cast<int64_t>(children.size()) * 2 > largest + 1) {
    std::vector<id> objects(static_cast<size_t>(largest + 1), NSNull::null());
    for (const auto& [key, child] : children) objects[std::stoul(key)] = toObject(child);
    return NSArray::arrayWithObjects(std::move(objects));
  }
  std::vector<NSDictionary::Entry> entries;
  entries.reserve(children.size());
  for (const auto& [key, child] : children) entries.push_back({NSString::stringWithUTF8String(key), toObject(child)});
  return std::make_shared<NSDictionary>(std::move(entries));
}

int64_t serverTimeNow() {
  // The clock's seconds plus the fixed offset are scaled to milliseconds and floored; for example,
  // an adjusted 1.2349 s gives 1234.
  double seconds = RunLoop::main().clock()->dateNow() + 978307200.0;
  return static_cast<int64_t>(std::floor(seconds * 1000));
}

}  // namespace DatabaseObjects
