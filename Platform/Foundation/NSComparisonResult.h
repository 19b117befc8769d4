#pragma once
// The result of ordering two values. An integer (encoded "q" as on the
// platform) so that comparison methods bind to the runtime as they are.
#include "Platform/Runtime/Ref.h"

using NSComparisonResult = NSInteger;
inline constexpr NSComparisonResult NSOrderedAscending = -1;
inline constexpr NSComparisonResult NSOrderedSame = 0;
inline constexpr NSComparisonResult NSOrderedDescending = 1;
