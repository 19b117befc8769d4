/*
 * Out-of-line parts of the lenient JSON readers: whole numbers that may arrive as floats, and
 * lists that must hold only objects.
 */
#include "VXFCore/Helpers/JSON/JSONRead.h"

#include <cmath>

std::optional<NSInteger> JSONRead::integer(const NSDictionary& dictionary, std::string_view key) {
  Ref<NSNumber> value = number(dictionary, key);
  if (!value) return std::nullopt;
  if (value->isFloatingPoint()) {
    double d = value->doubleValue();
    // A float counts only when it is whole and below 9.2e18 in magnitude, inside the 64-bit
    // integer range, so 3.0 gives 3, while 3.5 or 1e19 read as absent.
    if (d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  }
  return value->integerValue();
}

std::optional<std::vector<Ref<NSDictionary>>> JSONRead::dictionaries(const Ref<NSArray>& list) {
  if (!list) return std::nullopt;
  std::vector<Ref<NSDictionary>> dictionaries;
  dictionaries.reserve(list->count());
  for (const id& element : *list) {
    auto dictionary = cast<NSDictionary>(element);
    // One element that is not an object rejects the whole list instead of being skipped.
    if (!dictionary) return std::nullopt;
    dictionaries.push_back(std::move(dictionary));
  }
  return dictionaries;
}
