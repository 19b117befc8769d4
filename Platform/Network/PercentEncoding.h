#pragma once
// Percent-encoding of a text that must stand as one URL path segment, one
// query value or one form value.
#include <string>
#include <string_view>

/// `text` with every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as
/// %XX (upper-case hex): "/" is "%2F", a space "%20", "é" "%C3%A9".
std::string percentEncoded(std::string_view text);
