#pragma once
// The backend's commands and `dump --json` section in the headless host,
// on the running application's database:
//
//   backend get PATH                 prints the value as one line of JSON
//   backend set PATH JSON            prints "ok" once the write is durable
//   backend update PATH JSON         an object of relative paths to values
//   backend delete PATH
//   backend watch PATH [orderBy=K startAt=V endAt=V equalTo=V limitToFirst=N limitToLast=N]
//                                    prints every value delivered, one line each
//   backend project-created          posts BackendFirebaseAppCreatedNotification
//                                    for the running application
//
// A bound V is JSON when it reads as JSON, else text; orderBy is a child
// path, $key or $value.
#include <string>
#include <vector>

class BackendHostCommands {
 public:
  /// Adds the commands and the section to the host (idempotent).
  static void registerWithHost();
};
