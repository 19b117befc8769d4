#pragma once
// View animations without a display. Nothing is drawn in between, so an
// animation jumps to its end at once: the animations block runs straight
// away and every change it makes (frames, constants laid out by
// layoutIfNeeded, colours) is final when animateWithDuration returns. The
// timing is still kept: the completion runs on the main queue once the
// duration has passed on the main loop's clock, told that the animation
// finished, as it would after a real animation. Main thread only.
#include <functional>

#include "Platform/Foundation/NSDate.h"

class UIViewAnimation {
 public:
  using Animations = std::function<void()>;
  using Completion = std::function<void(bool finished)>;

  /// Runs `animations` now; while they run, inheritedAnimationDuration
  /// answers `duration`. Then schedules `completion` (none: nothing) on the
  /// main queue `duration` seconds later (at the loop's next turn for 0 or
  /// less).
  static void animateWithDuration(NSTimeInterval duration, const Animations& animations,
                                  Completion completion = nullptr);

  /// The duration of the animation whose block is running (the innermost
  /// when they nest); 0 outside any animation block.
  static NSTimeInterval inheritedAnimationDuration();
};
