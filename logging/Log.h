#pragma once
// The one log of the system. Every framework writes through VXFLog::log();
// it starts as a SilentLogWriter, made on first access, and can be replaced
// at any time while other threads write.
#include "logging/LogWriter.h"

namespace VXFLog {

/// The current writer; never none.
Ref<LogWriter> log();

/// Replaces the writer for every later entry; none puts a silent writer back.
void setLog(Ref<LogWriter> writer);

}  // namespace VXFLog
