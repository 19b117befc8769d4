#pragma once
// Dates as ISO 8601 text (through ICU), as the host shows and takes them.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/NSDate.h"

namespace ISO8601DateText {

/// "2001-01-01T00:00:00Z": UTC, whole seconds (a fraction is dropped); a
/// date beyond about 28,500 years from 1970 shows the last one held.
std::string format(const NSDate& date);
/// A date from "2001-01-01" (midnight UTC), "2001-01-01T10:30:00" (UTC),
/// with seconds' fractions, and with a zone ("Z", "+02:00"); none for any
/// other text.
Ref<NSDate> parse(std::string_view text);

}  // namespace ISO8601DateText
