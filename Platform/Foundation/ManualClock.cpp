/*
 * Moves the clock forward by positive steps only; others change nothing.
 */
#include "Platform/Foundation/ManualClock.h"

void ManualClock::advance(double seconds) {
  if (seconds > 0) now_.store(now_.load() + seconds);
}
