/*
 * Converts a VXSize to and from a two-key JSON dictionary, passing each side through single
 * precision both ways. side is the one reader. It yields a side only for a number that stays
 * finite once narrowed, and both initWithJSONDictionary and isValidVXSizeJSONDictionary rely on
 * it.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "logging/Log.h"

namespace {

constexpr const char* WidthKey = "width";
constexpr const char* HeightKey = "height";

/// A side narrowed to single precision; past its range it is infinite, as
/// the hardware conversion gives.
float narrowed(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  // The checks come before the cast, because converting an out-of-range double to float is
  // undefined in C++.
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

/// The side under the key, when it is a number single precision can hold
/// (rounded to the nearest such value); none otherwise.
std::optional<float> side(const NSDictionary& dictionary, const char* key) {
  auto number = JSONRead::number(dictionary, key);
  if (!number) return std::nullopt;
  float value = narrowed(number->doubleValue());
  // Rejects values past float range, which are infinite by now, and NaN, which passes narrowed
  // unchanged.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

Ref<NSMutableDictionary> VXSize::jsonDictionary() const {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSNumber::numberWithFloat(narrowed(width_)), WidthKey);
  dictionary->setObject(NSNumber::numberWithFloat(narrowed(height_)), HeightKey);
  return dictionary;
}

id VXSize::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  std::optional<float> width, height;
  // A null dictionary leaves both sides unset and so ends in the fatal error below.
  if (jsonDictionary) {
    width = side(*jsonDictionary, WidthKey);
    height = side(*jsonDictionary, HeightKey);
  }
  if (!width || !height) {
    VXFLog::log()->error("Should always have a value");
    fatalError(jsonDictionary ? jsonDictionary->description() : "nil");
  }
  return initWithWidth(*width, *height);
}

Ref<VXSize> VXSize::sizeWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto size = std::make_shared<VXSize>();
  size->initWithJSONDictionary(jsonDictionary);
  return size;
}

bool VXSize::isValidVXSizeJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The count check makes extra keys fail: {width 1, height 2, class x} is refused here, though
  // initWithJSONDictionary would read it.
  return jsonDictionary && jsonDictionary->count() == 2 && side(*jsonDictionary, WidthKey) &&
         side(*jsonDictionary, HeightKey);
}
