/*
 * Appends every logged event as one JSON line (time, name and parameters) to a file under the data
 * root. Parameters that JSON cannot hold are stored as their description text. A failed write is
 * reported to standard error only once per process, and the event is dropped.
 */
#include "Platform/Firebase/FIRAnalytics.h"

#include <filesystem>
#include <fstream>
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

/// The parameters with every value JSON cannot hold replaced by its
/// description; null for none.
id recordableParameters(const Ref<NSDictionary>& parameters) {
  // Missing parameters are recorded as JSON null rather than an empty object.
  if (!parameters) return NSNull::null();
  auto copy = NSMutableDictionary::dictionary();
  for (const auto& entry : *parameters) {
    // Each value is wrapped in an array because NSJSONSerialization only validates a top-level
    // array or dictionary, which lets a lone string or number be checked too.
    const bool fits = NSJSONSerialization::isValidJSONObject(NSArray::arrayWithObjects({entry.value}));
    copy->setObject(fits ? entry.value : id(NSString::stringWithUTF8String(entry.value->description())), entry.key);
  }
  return copy;
}

}  // namespace

std::string FIRAnalytics::eventsFilePath() {
  return (fs::path(NSFileManager::defaultManager()->dataRoot()) / "Analytics" / "backend-events.jsonl").string();
}

void FIRAnalytics::logEventWithNameParameters(const std::string& name, const Ref<NSDictionary>& parameters) {
  auto line = NSMutableDictionary::dictionary();
  // Adding the reference-date offset turns NSDate's time into seconds since 1970, as a
  // floating-point number.
  line->setObject(NSNumber::numberWithDouble(NSDate::now() + NSDate::TimeIntervalSince1970OfReferenceDate), "time");
  line->setObject(NSString::stringWithUTF8String(name), "name");
  line->setObject(recordableParameters(parameters), "parameters");
  const fs::path path = eventsFilePath();
  std::error_code error;
  // An error from creating the folder is ignored here; it shows up as a failed write below.
  fs::create_directories(path.parent_path(), error);
  std::ofstream file(path, std::ios::app | std::ios::binary);
  const auto json = NSJSONSerialization::dataWithJSONObject(line);
  // A serialization failure, a failed write and a failed flush are treated alike: the line is
  // lost.
  if (!json || !(file << *json << '\n') || !file.flush()) {
    // The flag is process-wide, so after the first failure later failures print nothing.
    static bool told = false;
    if (!std::exchange(told, true)) std::cerr << "FIRAnalytics: cannot write to " << path.string() << "\n";
  }
}

void FIRAnalytics::declareRuntimeFace(objc::ClassDeclaration<FIRAnalytics>& d) {
  d.classMethod("logEventWithName:parameters:", &FIRAnalytics::logEventWithNameParameters);
}
