/*
 * Discards every entry: write ignores the level, error, user info and location and hands the
 * message back unchanged.
 */
#include "logging/SilentLogWriter.h"

namespace VXFLog {

std::string SilentLogWriter::write(LogLevel, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                                   const std::source_location&) {
  return message;
}

}  // namespace VXFLog
