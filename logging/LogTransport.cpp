/*
 * Gives the abstract transport its out-of-line virtual destructor, which does nothing.
 */
#include "logging/LogTransport.h"

namespace VXFLog {

LogTransport::~LogTransport() = default;

}  // namespace VXFLog
