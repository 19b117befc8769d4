#pragma once
// Values between the runtime's objects and the database tree.
//
// Into the tree: NSNull and none are null, a boolean number a boolean,
// other numbers numbers, texts texts, dictionaries (text keys) objects,
// arrays objects keyed "0", "1", ...; the server-value placeholder
// {".sv": "timestamp"} becomes the given time in milliseconds, or stays as
// it is, for the server to fill in, when no time is given. Anything else is
// refused.
//
// Out of the tree: null is none; whole numbers within ±2^53 are integer
// numbers; an object whose keys are all integers from 0 and that fills more
// than half of 0...max is an array (NSNull in the holes), other objects
// dictionaries in key order.
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Runtime/Ref.h"

namespace DatabaseObjects {

/// The tree for an object; none, with the reason in `error`, when an object
/// in it has no place in the tree.
std::optional<DatabaseValue> toValue(const id& object, std::optional<int64_t> serverTime, std::string* error = nullptr);
/// The placeholder the server replaces with its time: {".sv": "timestamp"}.
DatabaseValue serverTimestamp();
/// Whether a value is exactly that placeholder.
bool isServerTimestamp(const DatabaseValue& value);
id toObject(const DatabaseValue& value);
/// The server time of a write made now: the main loop's clock, in
/// milliseconds since 1970.
int64_t serverTimeNow();

}  // namespace DatabaseObjects
