#include "Platform/Firebase/Analytics/FIRAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace fs = std::filesystem;

namespace {

/// The value as recorded: texts and numbers JSON can hold (booleans among
/// them) as they are, anything else as its description.
id recordableAnalyticsValue(const id& value) {
  if (cast<NSString>(value)) return value;
  if (cast<NSNumber>(value) && NSJSONSerialization::isValidJSONObject(NSArray::arrayWithObjects({value}))) return value;
  return NSString::stringWithUTF8String(value ? value->description() : std::string("<null>"));
}

/// The parameters as recorded; null for none.
id recordableAnalyticsParameters(const Ref<NSDictionary>& parameters) {
  if (!parameters) return NSNull::null();
  auto copy = NSMutableDictionary::dictionary();
  for (const auto& entry : *parameters) {
    id key = cast<NSString>(entry.key) ? entry.key : id(NSString::stringWithUTF8String(entry.key->description()));
    copy->setObject(recordableAnalyticsValue(entry.value), key);
  }
  return copy;
}

/// Writes all of `text` at the end of the open file; false on an error.
bool writeAllAnalytics(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

/// Whether the file's last byte is something other than a line end: a line
/// that a crash left unfinished.
bool endsInsideALine(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n';
}

/// Appends one line (its line end included); an error's text on failure,
/// empty on success.
std::string appendAnalyticsLine(const fs::path& path, std::string line) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  // One write a line: a crash leaves at most this line unfinished, and the
  // next event starts on a line of its own.
  if (endsInsideALine(fd)) line.insert(line.begin(), '\n');
  std::string failure;
  if (!writeAllAnalytics(fd, line)) failure = std::strerror(errno);
  ::close(fd);
  return failure;
}

}  // namespace

std::string FIRAnalytics::eventsFilePath() {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Analytics" / "backend-events.jsonl").string();
}

void FIRAnalytics::logEventWithNameParameters(const std::string& name, const Ref<NSDictionary>& parameters) {
  auto line = NSMutableDictionary::dictionary();
  line->setObject(NSNumber::numberWithDouble(NSDate::now() + NSDate::TimeIntervalSince1970OfReferenceDate), "time");
  line->setObject(NSString::stringWithUTF8String(name), "name");
  line->setObject(recordableAnalyticsParameters(parameters), "parameters");
  const fs::path path = eventsFilePath();
  const auto json = NSJSONSerialization::dataWithJSONObject(line);
  std::string failure = json ? appendAnalyticsLine(path, *json + '\n') : std::string("the event is not JSON");
  if (!failure.empty()) {
    static bool told = false;
    if (!std::exchange(told, true))
      std::cerr << "FIRAnalytics: cannot write to " << path.string() << ": " << failure << "\n";
  }
}

void FIRAnalytics::declareRuntimeFace(objc::ClassDeclaration<FIRAnalytics>& d) {
  d.classMethod("logEventWithName:parameters:", &FIRAnalytics::logEventWithNameParameters);
}
