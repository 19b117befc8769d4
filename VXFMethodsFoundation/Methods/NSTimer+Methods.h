#pragma once
// A block of the app's invocations run once, later, on the main run loop.
#include <functional>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSTimer.h"

template <class T> class VXClassDeclaration;

struct NSTimerVXFMethodsFoundation {
  /// Schedules a one-shot timer on the main run loop that calls the block
  /// `seconds` later (a delay of 0 or less on a later turn, never within
  /// the call). The timer is not handed out: it cannot be cancelled.
  static void executeAfterDelayInSeconds(Ref<NSNumber> seconds, std::function<void()> block);

  /// The described method, listed under "NSTimer".
  static void declareRuntimeFace(VXClassDeclaration<NSTimer>& d);
};
