#include "Platform/Runtime/EndingSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Endings {
  std::mutex mutex;
  std::vector<std::function<void()>> all;
};

Endings& endings() {
  static auto* shared = new Endings();  // outlives the thread at exit
  return *shared;
}

int endingSignalsPipe[2] = {-1, -1};

void noteEndingSignal(int signal) {
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(endingSignalsPipe[1], &number, 1);
  errno = saved;
}

// Runs the endings, then ends the process by the signal.
void endBySignal(int signal) {
  std::vector<std::function<void()>> all;
  {
    std::lock_guard lock(endings().mutex);
    all = endings().all;
  }
  for (const auto& ending : all) ending();
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

}  // namespace

void EndingSignals::handle() {
  static const bool handled = [] {
    if (::pipe2(endingSignalsPipe, O_CLOEXEC) != 0) return false;
    ::fcntl(endingSignalsPipe[1], F_SETFL, O_NONBLOCK);
    std::thread([] {
      unsigned char number = 0;
      for (ssize_t n; (n = ::read(endingSignalsPipe[0], &number, 1)) != 0;) {
        if (n > 0) endBySignal(number);
        else if (errno != EINTR) return;
      }
    }).detach();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      // One this process ignores (nohup, a background job) stays ignored,
      // and one that another part of it handles stays that part's.
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
          current.sa_handler != SIG_DFL)
        continue;
      struct sigaction noted {};
      noted.sa_handler = &noteEndingSignal;
      sigemptyset(&noted.sa_mask);
      // Reads that the signal interrupts (the host's script) go on: the
      // process ends from the thread.
      noted.sa_flags = SA_RESTART;
      ::sigaction(signal, &noted, nullptr);
    }
    return true;
  }();
  (void)handled;
}

void EndingSignals::addEnding(std::function<void()> ending) {
  std::lock_guard lock(endings().mutex);
  endings().all.push_back(std::move(ending));
}
