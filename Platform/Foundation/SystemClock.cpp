/*
 * Reads the real time: now() in seconds of the steady clock, which never goes back, and dateNow()
 * in seconds of the system clock since 2001-01-01.
 */
#include "Platform/Foundation/SystemClock.h"

#include <chrono>

namespace {
// Seconds from 1970-01-01 to 2001-01-01.
constexpr double kReferenceDateSinceUnixEpoch = 978307200.0;
}  // namespace

double SystemClock::now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double SystemClock::dateNow() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
         kReferenceDateSinceUnixEpoch;
}
