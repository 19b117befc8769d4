/*
 * Hands each task to the queue's run loop, at once or at a time on its clock.
 */
#include "Platform/Foundation/DispatchQueue.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/FailureInjection.h"

DispatchQueue& DispatchQueue::main() {
  static DispatchQueue queue(RunLoop::main());
  return queue;
}

void DispatchQueue::async(Task task) { loop_.post(FailureInjection::carried(std::move(task))); }

void DispatchQueue::asyncAfter(double seconds, Task task) {
  // The negated test also sends a NaN delay to async().
  if (!(seconds > 0)) return async(std::move(task));
  // The loop's next order number keeps posting order among tasks due at the same time.
  loop_.schedule({loop_.now() + seconds, loop_.nextOrder()}, FailureInjection::carried(std::move(task)));
}
