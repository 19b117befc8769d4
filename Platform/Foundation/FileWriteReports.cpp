/*
 * Keeps one process-wide listener behind a mutex.
 */
#include "Platform/Foundation/FileWriteReports.h"

#include <mutex>

namespace FileWriteReports {

namespace {
struct State {
  std::mutex mutex;
  Listener listener;
};
State& state() {
  static State state;
  return state;
}
}  // namespace

void setListener(Listener listener) {
  std::lock_guard lock(state().mutex);
  state().listener = std::move(listener);
}

void failed(const std::string& message) {
  std::lock_guard lock(state().mutex);
  // The listener runs with the mutex held, so it must not call setListener() or failed() itself,
  // and reports from several threads run one at a time.
  if (state().listener) state().listener(message);
}

}  // namespace FileWriteReports
