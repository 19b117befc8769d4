#include "logging/Log.h"

#include <mutex>

#include "logging/SilentLogWriter.h"

namespace VXFLog {
namespace {

std::mutex writerMutex;

/// Made on first access, exactly once even when several threads arrive at
/// the same time, and never destroyed: code that runs at exit still logs.
Ref<LogWriter>& writer() {
  static auto* const current = new Ref<LogWriter>(std::make_shared<SilentLogWriter>());
  return *current;
}

}  // namespace

Ref<LogWriter> log() {
  std::lock_guard lock(writerMutex);
  return writer();
}

void setLog(Ref<LogWriter> replacement) {
  if (!replacement) replacement = std::make_shared<SilentLogWriter>();
  std::lock_guard lock(writerMutex);
  // The writer it replaces goes with `replacement`, after the lock.
  writer().swap(replacement);
}

}  // namespace VXFLog
