/*
 * Gives the destination interface its out-of-line virtual destructor, which does nothing.
 */
#include "logging/LogDestination.h"

namespace VXFLog {

LogDestination::~LogDestination() = default;

}  // namespace VXFLog
