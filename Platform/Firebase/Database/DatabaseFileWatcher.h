#pragma once
// Tells when a file is made or gets a new time, through inotify on its
// folder (so that a file made, removed and made again is still followed):
// how a store learns at once that another process committed to the same
// database, whose "-wal" file gets a new time once the commit can be seen
// (DatabaseStore::commit). Its writes are not watched: the last of them
// comes before the commit can be seen, and every page written would wake
// the watcher. Where inotify cannot be used, the watcher is inactive and
// the store polls instead.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DatabaseFileWatcher {
 public:
  /// Starts watching; `changed` runs on the watcher's own thread, once for
  /// each batch of changes read (also when the kernel dropped events).
  DatabaseFileWatcher(const std::string& file, std::function<void()> changed);
  /// Stops the thread; `changed` is not called after it returned.
  ~DatabaseFileWatcher();
  DatabaseFileWatcher(const DatabaseFileWatcher&) = delete;
  DatabaseFileWatcher& operator=(const DatabaseFileWatcher&) = delete;

  /// Whether changes are told: inotify could be set up, and the watch has
  /// not failed since (when it fails, `changed` runs once more, so that the
  /// store looks again and from then on polls).
  bool active() const { return watching_; }

 private:
  void run();

  std::string name_;
  std::function<void()> changed_;
  int inotify_ = -1;
  int stop_ = -1;
  std::atomic<bool> watching_{false};
  std::thread thread_;
};
