#pragma once
// A fixture for tests of an application with a backend project on the
// embedded database: its own backend folder, the manual main loop, a log
// that keeps what is written, and a read of the stored tree.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace BackendProjectFixture {

/// Keeps what is logged, with its level.
class RecordingLog : public VXFLog::LogWriter {
 public:
  struct Line {
    VXFLog::LogLevel level;
    std::string message;
  };
  std::vector<Line> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// Whether an entry of the level holds the text.
  bool contains(VXFLog::LogLevel level, const std::string& text) {
    for (const auto& line : lines())
      if (line.level == level && line.message.find(text) != std::string::npos) return true;
    return false;
  }

 protected:
  std::string write(VXFLog::LogLevel level, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, message});
    return message;
  }

 private:
  std::mutex mutex_;
  std::vector<Line> lines_;
};

class BackendProjectTest : public ::testing::Test {
 protected:
  BackendProjectTest() {
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "Backend").string());
    NetworkReachability::setReachable(true);
    VXFLog::setLog(log);
  }
  ~BackendProjectTest() override {
    VXFLog::setLog(nullptr);
    VXFRunningTestsHelper::setRunningTests(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    NetworkReachability::setReachable(true);
  }

  /// A new application whose backend project is `projectId`; none gives an
  /// application without backend configuration.
  static Ref<VXApplication> application(const std::optional<std::string>& projectId) {
    auto made = VXApplication::application();
    if (projectId)
      made->applicationInfoHelper()->setFirebaseConfigDataStr(
          Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                         "<key>PROJECT_ID</key><string>" +
                         *projectId + "</string><key>API_KEY</key><string>k</string></dict></plist>"));
    made->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
    return made;
  }
  static Ref<FIRDatabase> database(const Ref<VXApplication>& application) {
    return FIRDatabase::databaseForApp(BackendFirebaseAppsManager::firebaseAppForVXApplication(application));
  }
  /// As the host settles after a command.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  /// The stored value at the path ("" for the root) as JSON text, "null"
  /// when there is none.
  static std::string stored(const Ref<FIRDatabase>& database, const std::string& path) {
    std::string json = "(not read)";
    database->store()->getValue(*DatabasePath::parse(path), DatabaseQuery{},
                                [&](const DatabaseSnapshot& snapshot) { json = snapshot.value.toJSON(); });
    settle();
    return json;
  }

  ScopedTestFolder folder{"backend-project"};
  ManualMainLoop loop;
  Ref<RecordingLog> log = std::make_shared<RecordingLog>();
};

}  // namespace BackendProjectFixture
