#include "LogDestination.h"

namespace VXFLog {

LogDestination::~LogDestination() = default;

}  // namespace VXFLog
