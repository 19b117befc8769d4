#pragma once
// A position that crosses the runtime as NSInteger ("q") and is used as a
// size_t: a member that takes an objc::Index refuses a negative one
// (NSRangeException "index N is negative") before it runs. C++ callers pass
// a size_t as they would.
#include <cstddef>

#include "Platform/Runtime/Ref.h"

namespace objc {

struct Index {
  Index(size_t value) : value(value) {}  // NOLINT: a size_t is an index
  operator size_t() const { return value; }
  size_t value;
};

}  // namespace objc
