/*
 * Follows one file through an inotify watch on its folder, for creations, new attributes and moves
 * into it. A thread polls the watch and a stop eventfd, drains each batch of events and calls the
 * callback once when any event names the file or reports overflow. The destructor signals the
 * eventfd and joins the thread before closing both descriptors. When setup fails, no thread starts
 * and the watcher stays inactive.
 */
#include "Platform/Firebase/Database/DatabaseFileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

DatabaseFileWatcher::DatabaseFileWatcher(const std::string& file, std::function<void()> changed)
    : changed_(std::move(changed)) {
  const size_t slash = file.rfind('/');
  // A bare name is watched in the current folder; "/name" watches the root, where substr(0, 0)
  // would give an empty folder.
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
  name_ = slash == std::string::npos ? file : file.substr(slash + 1);
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return;
  stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stop_ < 0 || inotify_add_watch(inotify_, folder.c_str(), IN_ATTRIB | IN_CREATE | IN_MOVED_TO) < 0) {
    if (stop_ >= 0) close(stop_);
    close(inotify_);
    inotify_ = stop_ = -1;
    return;
  }
  watching_ = true;
  thread_ = std::thread([this] { run(); });
}

DatabaseFileWatcher::~DatabaseFileWatcher() {
  // A negative stop_ means setup failed: no thread runs and no descriptor is open.
  if (stop_ < 0) return;
  const uint64_t one = 1;
  ssize_t written;
  do { written = write(stop_, &one, sizeof one); } while (written < 0 && errno == EINTR);
  thread_.join();
  close(stop_);
  close(inotify_);
}

void DatabaseFileWatcher::run() {
  // Events are aligned as inotify_event is.
  alignas(inotify_event) char buffer[16 * 1024];
  pollfd waits[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
  while (true) {
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      watching_ = false;
      changed_();
      return;
    }
    if (waits[1].revents) return;
    bool relevant = false;
    ssize_t length;
    // The descriptor is non-blocking, so this loop ends once the queue is empty.
    while ((length = read(inotify_, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Dropped events may have hidden a change to the file.
        if (event->mask & IN_Q_OVERFLOW) relevant = true;
        if (event->len > 0 && std::strcmp(event->name, name_.c_str()) == 0) relevant = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (relevant) changed_();
  }
}
