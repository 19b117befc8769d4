#pragma once
// What the contract suites share: each runs once per engine mode
// (BackendEngines::Mode), embedded on this machine and hosted against a
// loopback server that serves an embedded project of its own; the
// instances are named after the mode ("Embedded", "Hosted").
//
// EngineContract is the fixture of the suites that reach the engines
// through an app: "contract-app", configured for the project the suite
// names, and hosted, with every endpoint the server's, when the mode is.
#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

inline std::string engineName(BackendEngines::Mode mode) {
  return mode == BackendEngines::Mode::Embedded ? "Embedded" : "Hosted";
}

/// How a failing test prints its mode (beside BackendEngines, so that
/// googletest finds it).
inline void PrintTo(BackendEngines::Mode mode, std::ostream* out) { *out << engineName(mode); }

/// The modes every contract suite runs in, and their instances' names:
/// INSTANTIATE_TEST_SUITE_P(Backends, Suite, bothEngines(), engineTestName).
inline auto bothEngines() { return ::testing::Values(BackendEngines::Mode::Embedded, BackendEngines::Mode::Hosted); }
inline std::string engineTestName(const ::testing::TestParamInfo<BackendEngines::Mode>& info) {
  return engineName(info.param);
}

class EngineContract : public ::testing::TestWithParam<BackendEngines::Mode> {
 protected:
  /// An app of `project`, whose options name `bucket` as its storage when
  /// given; the folder of the test's data is named after the project.
  explicit EngineContract(const std::string& project, const std::optional<std::string>& bucket = std::nullopt)
      : folder(project), dataRoot(folder.path.string()) {
    NetworkReachability::setReachable(true);
    FIRAuth::setPasswordHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "client").string());
    const std::string storage = bucket ? "<key>STORAGE_BUCKET</key><string>" + *bucket + "</string>" : "";
    FIRApp::configureWithNameOptions(
        "contract-app", FIROptions::optionsWithPropertyListData(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                            "<key>API_KEY</key><string>demo-key</string>" +
                            storage + "<key>PROJECT_ID</key><string>" + project + "</string></dict></plist>"));
    app = FIRApp::appNamed("contract-app");
    if (isHosted()) {
      std::string error;
      EXPECT_TRUE(server.start((folder.path / "server").string(), project, &error)) << error;
      HostedBackendConfig config;
      config.identityURL = server.baseURL();
      config.secureTokenURL = server.baseURL();
      config.storageURL = server.baseURL();
      config.functionsURL = server.baseURL() + "/" + project + "/us-central1";
      EXPECT_TRUE(app->configureHosted(config, &error)) << error;
    }
  }
  ~EngineContract() override {
    pumpUntil([] { return true; });
    server.stop();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    FIRAuth::setPasswordHashLimitsForTesting(0, 0);
  }

  bool isHosted() const { return GetParam() == BackendEngines::Mode::Hosted; }

  /// Turns the main loop, and waits for the accounts, the databases and
  /// the server, until `done`.
  bool pumpUntil(const std::function<bool()>& done) {
    return server.pumpUntil([&] {
      FIRAuth::waitForAccounts();
      FIRApp::waitForDatabases();
      return done();
    });
  }

  ScopedTestFolder folder;
  ScopedDataRoot dataRoot;
  ManualMainLoop loop;
  HostedLoopbackServer server;
  Ref<FIRApp> app;
};
