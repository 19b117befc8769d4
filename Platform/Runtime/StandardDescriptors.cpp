#include "Platform/Runtime/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool closedAtStart[3] = {false, false, false};

}  // namespace

void StandardDescriptors::fillClosed() {
  static const bool filled = [] {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
      if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
      // Every lower descriptor is open by now, so the new one is this one.
      const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
      if (opened < 0) return false;  // no /dev/null here: nothing can stand in
      if (opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
      }
      closedAtStart[descriptor] = true;
    }
    return true;
  }();
  (void)filled;
}

bool StandardDescriptors::wasClosed(int descriptor) {
  return descriptor >= 0 && descriptor < 3 && closedAtStart[descriptor];
}
