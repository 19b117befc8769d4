/*
 * Maps each level to the name entries show; a value outside the five cases gives UNKNOWN.
 */
#include "logging/LogWriter.h"

namespace VXFLog {

LogWriter::~LogWriter() = default;

const char* LogWriter::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose: return "VERBOSE";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
  }
  return "UNKNOWN";
}

}  // namespace VXFLog
