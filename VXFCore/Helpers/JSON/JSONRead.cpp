#include "JSONRead.h"

#include <cmath>

std::optional<NSInteger> JSONRead::integer(const NSDictionary& dictionary, std::string_view key) {
  Ref<NSNumber> value = number(dictionary, key);
  if (!value) return std::nullopt;
  if (value->isFloatingPoint()) {
    double d = value->doubleValue();
    if (d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  }
  return value->integerValue();
}
