#pragma once
// Keeps credentials out of logs and error texts: whatever may be written to
// a log passes through redactSecrets first.
#include <string>
#include <string_view>

/// What stands in for a removed secret.
inline constexpr std::string_view RedactedSecret = "[redacted]";

/// `text` with every credential replaced by "[redacted]":
/// - the value of an `auth` query parameter ("?auth=..." or "&auth=...",
///   up to the next "&", "#", quote, white space or the end);
/// - the value of an Authorization header ("Authorization: ..." in any
///   letter case, up to the end of its line; a scheme word such as "Bearer"
///   is kept, so the log still tells which kind was sent).
std::string redactSecrets(std::string_view text);
