#pragma once
// Integer types of the platform: NSInteger is encoded "q", NSUInteger "Q".
// Plain values, below the object runtime, so that ranges and geometry need
// nothing of it.

using NSInteger = long long;
using NSUInteger = unsigned long long;
