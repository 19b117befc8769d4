#pragma once
// The analytics service of the backend client: events logged by name, with
// optional parameters, recorded as JSON Lines in the data folder,
// "Analytics/backend-events.jsonl": one line an event, in order, each
// {"time": seconds since 1970 from the run loop's clock, "name",
// "parameters": the parameters, or null when none were given}. Texts,
// numbers and booleans are recorded as they are; any other value (a date, a
// URL, a list, a nested dictionary, the null object, a number JSON cannot
// hold) and any key that is not a text are recorded as their description.
//
// Each line goes to the file in one append (no sync: the events are not
// worth a disk wait on the main thread), so a crash of the process loses at
// most the line being written. A line left
// unfinished by a crash is closed before the next one is written, so that it
// spoils only itself. An event that cannot be written is told on standard
// error once and dropped.
//
// Runtime: "FIRAnalytics" (class logEventWithName:parameters:).
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class FIRAnalytics : public NSObject {
  VX_OBJECT(FIRAnalytics, NSObject)
 public:
  static void logEventWithNameParameters(const std::string& name, const Ref<NSDictionary>& parameters);
  /// The file the events go to.
  static std::string eventsFilePath();

  static void declareRuntimeFace(objc::ClassDeclaration<FIRAnalytics>& d);
};
