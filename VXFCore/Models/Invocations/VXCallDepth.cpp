/*
 * Keeps the per-thread nesting count that VXCallDepth's constructor and destructor move, and
 * raises the named exception once that count reaches the maximum or the frame address falls below
 * a per-thread stack floor.
 */
#include "VXFCore/Models/Invocations/VXCallDepth.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace {

/// The lowest address this thread's calls may reach: the end of its stack
/// plus the reserve. Zero when the stack is unknown.
std::uintptr_t stackFloor() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known) return 0;
  // The stack grows down from lowest + size, so the floor sits the reserve above its end: an 8 MB
  // stack keeps min(2 MB, 1 MB) = 1 MB free, a 512 KB stack keeps 128 KB.
  return reinterpret_cast<std::uintptr_t>(lowest) + std::min(size / 4, VXCallDepth::kStackReserve);
}

}  // namespace

thread_local int VXCallDepth::depth_ = 0;

bool VXCallDepth::isExceeded(const NSException& exception) { return exception.name() == kExceptionName; }

bool VXCallDepth::stackIsShort() {
  // Measured once per thread; a floor of zero, for an unknown stack, is never above a frame
  // address, so the stack never counts as short.
  static thread_local const std::uintptr_t floor = stackFloor();
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor;
}

void VXCallDepth::raise(const std::string& callee) {
  // The depth limit is named whenever it is reached, even if the stack is also short.
  const std::string why = depth_ >= kMaximumDepth
                              ? "calls nest deeper than " + std::to_string(kMaximumDepth) + " levels"
                              : "the stack is used up at " + std::to_string(depth_) + " nested calls";
  throw NSException(kExceptionName, "Stopped " + callee + ": " + why);
}
