/*
 * Tests VXFLogHelper against the shared RemoteLogger. `setupRemoteLogging` must configure the
 * logger and make it the log, and `setupForLog` must add a user to the default user info and to
 * the remote destination, or remove it. The fixture gives the logger a transport factory that
 * makes recording transports and counts how many it made, so no network is used. Because the
 * logger is process-wide, TearDown clears its settings and user info, runs setup again, and
 * silences the log, so that no test sees another's configuration.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "logging/Log.h"
#include "logging/RemoteLogDestination.h"
#include "logging/RemoteLogger.h"
#include "logging/SilentLogWriter.h"
#include "logging/VXFLogHelper.h"
#include "tests/VXFLog/FakeLogTransport.h"

namespace VXFLogHelperTests {

using namespace VXFLog;

namespace {

class VXFLogHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with a silent log, which the test that expects silence relies on.
    setLog(nullptr);
    RemoteLogger::shared()->setTransportFactory(
        [received = received_, made = transportsMade_](const RemoteLogger::Settings&) {
          ++*made;
          return std::make_unique<FakeLogTransport>(received);
        });
  }

  void TearDown() override {
    const auto logger = RemoteLogger::shared();
    logger->setSettings({});
    logger->setDefaultUserInfo(std::nullopt);
    logger->setup();
    setLog(nullptr);
  }

  // Returns the first remote destination, or null when cloud logging is off and the logger has
  // none.
  static Ref<RemoteLogDestination> remoteDestination() {
    for (const auto& destination : RemoteLogger::shared()->destinations())
      if (auto remote = std::dynamic_pointer_cast<RemoteLogDestination>(destination)) return remote;
    return nullptr;
  }

  std::shared_ptr<FakeLogTransport::Received> received_ = std::make_shared<FakeLogTransport::Received>();
  std::shared_ptr<int> transportsMade_ = std::make_shared<int>(0);
};

TEST_F(VXFLogHelperTest, SetupRemoteLoggingMakesTheConfiguredRemoteLoggerTheLog) {
  // The arguments are the host, console logging, cloud logging and the environment. The remaining
  // settings are expected to get the defaults checked below.
  VXFLogHelper::setupRemoteLogging("logs.example.test", false, true, "staging");

  const auto logger = RemoteLogger::shared();
  EXPECT_EQ(log(), logger);
  const RemoteLogger::Settings settings = logger->settings();
  EXPECT_EQ(settings.host, "logs.example.test");
  EXPECT_EQ(settings.port, 5010);
  EXPECT_EQ(settings.connectionTimeout, 5.0);
  EXPECT_FALSE(settings.allowUntrustedServer);
  EXPECT_FALSE(settings.enableFileLogging);
  EXPECT_FALSE(settings.enableConsoleLogging);
  EXPECT_TRUE(settings.enableCloudLogging);
  EXPECT_EQ(logger->defaultUserInfo(), (RemoteLogger::UserInfo{{"environment", "staging"}}));
  // With console logging off and cloud logging on, the remote destination is the only destination.
  ASSERT_EQ(logger->destinations().size(), 1u);
  EXPECT_NE(remoteDestination(), nullptr);
  EXPECT_EQ(*transportsMade_, 1);
}

TEST_F(VXFLogHelperTest, SetupForLogRecordsAndClearsTheUser) {
  VXFLogHelper::setupRemoteLogging("logs.example.test", false, true, "prod");
  const auto logger = RemoteLogger::shared();
  const auto remote = remoteDestination();
  ASSERT_NE(remote, nullptr);

  VXFLogHelper::setupForLog("user-42");
  // The user id is added beside the environment, and the same id becomes the remote destination's
  // user identification. The JSON line below then carries it both as "user" and inside "userInfo".
  EXPECT_EQ(logger->defaultUserInfo(), (RemoteLogger::UserInfo{{"environment", "prod"}, {"userId", "user-42"}}));
  EXPECT_EQ(remote->userIdentification(), "user-42");
  log()->info("signed in");
  // The flush delivers the queued line before the snapshot is read.
  remote->flush();
  const auto lines = received_->snapshot();
  ASSERT_EQ(lines.size(), 1u);
  rapidjson::Document entry;
  entry.Parse(lines[0].c_str());
  ASSERT_TRUE(entry.IsObject()) << lines[0];
  EXPECT_STREQ(entry["user"].GetString(), "user-42");
  EXPECT_STREQ(entry["userInfo"]["userId"].GetString(), "user-42");
  EXPECT_STREQ(entry["userInfo"]["environment"].GetString(), "prod");

  // Passing no user removes userId again and sets the identification to an empty string.
  VXFLogHelper::setupForLog(std::nullopt);
  EXPECT_EQ(logger->defaultUserInfo(), (RemoteLogger::UserInfo{{"environment", "prod"}}));
  EXPECT_EQ(remote->userIdentification(), "");
}

TEST_F(VXFLogHelperTest, SetupForLogWithoutRemoteDestinationOnlySetsUserInfo) {
  // With cloud logging off there is no remote destination, yet the user id still reaches the
  // default user info.
  VXFLogHelper::setupRemoteLogging("logs.example.test", false, false, "dev");
  VXFLogHelper::setupForLog("user-7");
  EXPECT_EQ(RemoteLogger::shared()->defaultUserInfo(),
            (RemoteLogger::UserInfo{{"environment", "dev"}, {"userId", "user-7"}}));
  EXPECT_EQ(remoteDestination(), nullptr);
}

TEST_F(VXFLogHelperTest, SetupForLogDoesNothingWhileTheLogIsSilent) {
  const auto logger = RemoteLogger::shared();
  logger->setDefaultUserInfo(RemoteLogger::UserInfo{{"environment", "dev"}});
  // Without setupRemoteLogging the log is still silent, so this call must leave the user info
  // unchanged.
  VXFLogHelper::setupForLog("user-7");
  EXPECT_EQ(logger->defaultUserInfo(), (RemoteLogger::UserInfo{{"environment", "dev"}}));
  EXPECT_NE(dynamic_cast<SilentLogWriter*>(log().get()), nullptr);
}

TEST_F(VXFLogHelperTest, EntriesReachTheServerOnlyWithCloudLogging) {
  struct Case {
    bool console, cloud;
    size_t linesSent;
  };
  for (const Case& c : {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << "console " << c.console << " cloud " << c.cloud);
    // `received_` is kept across cases, so each case counts only the lines added since it began,
    // while the transport counter is reset.
    const size_t sentBefore = received_->snapshot().size();
    *transportsMade_ = 0;
    VXFLogHelper::setupRemoteLogging("logs.example.test", c.console, c.cloud, "dev");
    ::testing::internal::CaptureStderr();
    log()->error("failed");
    const std::string console = ::testing::internal::GetCapturedStderr();
    if (auto remote = remoteDestination()) remote->flush();

    EXPECT_EQ(received_->snapshot().size() - sentBefore, c.linesSent);
    EXPECT_EQ(*transportsMade_, c.cloud ? 1 : 0);
    // Console logging is shown by whatever the entry writes to stderr.
    EXPECT_EQ(console.empty(), !c.console) << console;
  }
}

TEST_F(VXFLogHelperTest, ConsoleLineShowsLevelCallSiteMessageAndUserInfo) {
  VXFLogHelper::setupRemoteLogging("logs.example.test", true, false, "dev");
  VXFLogHelper::setupForLog("user-1");
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(NSNumber::numberWithInt(12), "free");
  userInfo->setObject(NSString::stringWithUTF8String("overridden"), "environment");
  const auto error = NSError::errorWithDomain("Disk", 28);
  // Taken in the same function as the calls below, so it equals the function name each entry
  // records.
  const std::string function = std::source_location::current().function_name();

  ::testing::internal::CaptureStderr();
  const unsigned line = __LINE__ + 1;  // the line of the warning below
  const std::string message = log()->warning("disk\nlow", error, userInfo);
  log()->verbose("plain");
  const std::string output = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(message, "disk\nlow");
  // The console line is "[LEVEL] file:line function - message", followed by the error and the user
  // info, with the newline written as \n. The entry's own "environment" overrides the default one,
  // and keys appear in sorted order. The verbose entry shows only the default user info.
  EXPECT_EQ(output, "[WARNING] VXFLogHelperTests.cpp:" + std::to_string(line) + " " + function +
                        " - disk\\nlow error: " + error->description() +
                        " {environment=overridden, free=12, userId=user-1}\n"
                        "[VERBOSE] VXFLogHelperTests.cpp:" +
                        std::to_string(line + 1) + " " + function + " - plain {environment=dev, userId=user-1}\n");
}

}  // namespace

}  // namespace VXFLogHelperTests
