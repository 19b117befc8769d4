/*
 * Keeps the duration of the running animations block in a file-level variable, restored after each
 * block so nested calls read the innermost, and queues the completion on the main queue after that
 * duration.
 */
#include "Platform/UIKit/UIViewAnimation.h"

#include <utility>

#include "Platform/Foundation/DispatchQueue.h"

namespace {
NSTimeInterval currentDuration = 0;
}

void UIViewAnimation::animateWithDuration(NSTimeInterval duration, const Animations& animations,
                                          Completion completion) {
  if (animations) {
    // Restored also when the block throws, so an outer block reads its own.
    struct Restore {
      NSTimeInterval outer = currentDuration;
      ~Restore() { currentDuration = outer; }
    } restore;
    currentDuration = duration;
    animations();
  }
  // The completion is moved into the queued block and told true, since nothing can interrupt the
  // jump to the end.
  if (completion)
    DispatchQueue::main().asyncAfter(duration, [completion = std::move(completion)] { completion(true); });
}

NSTimeInterval UIViewAnimation::inheritedAnimationDuration() { return currentDuration; }
