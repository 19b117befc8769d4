#include "Platform/Runtime/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_FULL_TEARDOWN 1
#endif

namespace {

// Registered when the platform library is loaded, before any service
// registers its own handler; handlers run last-registered first, so this
// one runs last and flushes whatever the others wrote to a stream.
[[maybe_unused]] const int flushedLast = std::at_quick_exit([] { std::fflush(nullptr); });

}  // namespace

void exitWithoutTeardown(int status) {
  std::cout.flush();
  std::clog.flush();
  std::cerr.flush();
#ifdef VX_FULL_TEARDOWN
  std::exit(status);
#else
  std::fflush(nullptr);
  std::quick_exit(status);
#endif
}
