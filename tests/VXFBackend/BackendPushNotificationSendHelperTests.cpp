// The push sending helper of an application, through the real functions
// client on the embedded backend: the send request it makes (recorded by a
// function of the project that stands in for the send), the blocks each
// result calls, the described methods, and a send through the backend's own
// send function to a device on a topic and to a user.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/LoopbackServer.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendPushNotificationSendHelperTests {

namespace {

namespace fs = std::filesystem;
using Helper = BackendPushNotificationSendHelper;
using Mode = BackendPushNotificationRegisterHelper::Mode;

/// Which block ran, and with what.
struct Outcome {
  // "(none)" marks that no block ran. The defaulted == compares both fields, so a wrong block and
  // a wrong value both fail.
  std::string block = "(none)";
  std::string value;
  bool operator==(const Outcome&) const = default;
};
// Lets gtest print an Outcome as block(value) in failure messages.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << outcome.block << "(" << outcome.value << ")";
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

class PushSend : public BackendProjectFixture::BackendProjectTest {
 protected:
  // Development mode is set for each test, so every request carries "liveServer":false unless a
  // test switches to live mode.
  PushSend() {
    FIRMessaging::resetForTesting();
    VXApplication::setCurrent(app);
    BackendPushNotificationRegisterHelper::setSandboxMode(Mode::vexluneStudio_dev);
  }
  // Settles before unsetting the current application, so sends still in flight finish against it.
  ~PushSend() override {
    settle();
    VXApplication::setCurrent(nullptr);
    BackendPushNotificationRegisterHelper::setSandboxMode(std::nullopt);
    FIRMessaging::resetForTesting();
  }

  /// As the host settles: the functions' processes and the HTTP requests too.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      FunctionRunner::waitForRunning(30);
      Worker::shared().waitUntilIdle();
      BackendProjectTest::settle();
    }
  }

  Ref<Helper> helper() const { return VXApplicationBackendHelpers::backendPushNotificationSendHelper(*app); }
  // Matches the backend directory the fixture sets and the project id "push-project", which is
  // where the runner looks for the project's functions.
  fs::path functionsFolder() const { return folder.path / "Backend" / "push-project" / "functions"; }

  /// Puts an executable of the send function's name in the project: it
  /// keeps the call it is given in "last-call.json" and prints `output`.
  void installSendFunction(const std::string& output) {
    // The script saves its standard input to last-call.json in its working directory, which
    // lastRequest reads from the functions folder, and prints output verbatim. output sits inside
    // single quotes, so it must not contain one; every case here uses double quotes only.
    fs::create_directories(functionsFolder());
    const fs::path file = functionsFolder() / Helper::SendFunctionName;
    std::ofstream(file) << "#!/bin/sh\ncat > last-call.json\nprintf '%s' '" << output << "'\n";
    ::chmod(file.c_str(), 0755);
  }
  /// The data of the last call the installed function was given, as JSON
  /// in its own key order; "(no call)" when it was not called.
  std::string lastRequest() const {
    const fs::path file = functionsFolder() / "last-call.json";
    // "(no call)" for a missing file, "(not JSON)" when the saved call is not a dictionary, and
    // "?" when its data cannot be serialized.
    if (!fs::exists(file)) return "(no call)";
    auto call = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(fileText(file)));
    if (!call) return "(not JSON)";
    return NSJSONSerialization::dataWithJSONObject(call->objectForKey(std::string_view("data"))).value_or("?");
  }

  /// Sends a class message of the helper with the two blocks last, and
  /// answers the block that ran once the loops are idle.
  Outcome sendThroughClass(const std::string& selector, std::vector<id> arguments) {
    Outcome outcome;
    int calls = 0;
    // The success block maps its NSNumber to "true", "false", or "nil" when none is passed.
    arguments.push_back(NSBlock::make([&](Ref<NSNumber> success) {
      ++calls;
      outcome = {"success", success ? (success->boolValue() ? "true" : "false") : "nil"};
    }));
    arguments.push_back(NSBlock::make([&](Ref<NSString> error) {
      ++calls;
      outcome = {"error", error ? error->UTF8String() : "nil"};
    }));
    // Each argument, blocks included, is wrapped in a Slot so msgSend can pass the variable-length
    // list to any selector.
    std::vector<Slot> slots;
    for (auto& argument : arguments) slots.emplace_back(argument);
    objc::msgSend(Helper::staticClass()->self(), selector, slots);
    // The result must arrive only after settling, never synchronously inside the send.
    EXPECT_EQ(outcome.block, "(none)") << "a block ran inside the call";
    settle();
    // Each block increments calls, so a send that ran both blocks, or one block twice, is caught.
    EXPECT_LE(calls, 1) << "more than one block ran";
    return outcome;
  }
  // Title "T" and body "B" are fixed; the expected requests and payloads below rely on them.
  Outcome sendToTopic(const std::string& topic) {
    return sendThroughClass("sendPushNotificationToTopicFromSharedHelper:title:body:successBlock:errorBlock:",
                            {text(topic), text("T"), text("B")});
  }

  /// A user record with this id (none: no id).
  static Ref<VXBackendModel> record(const std::optional<std::string>& recordId) {
    auto model = VXBackendModel::backendModel();
    if (recordId) model->getVariableWithName("id")->setValue(text(*recordId));
    return model;
  }

  ScopedDataRoot dataRoot{(folder.path / "data").string()};
  Ref<VXApplication> app = application("push-project");
};

// Building the application configures nothing: no default app exists and the helper has no
// functions client yet.
TEST_F(PushSend, TheAttachmentGivesEachApplicationItsHelper) {
  ASSERT_TRUE(helper());
  // Nothing is configured while the application is built.
  EXPECT_FALSE(FIRApp::defaultApp());
  EXPECT_FALSE(helper()->functions());
  EXPECT_EQ(helper()->application(), app);
  EXPECT_EQ(objc::send<id>(app, "backendPushNotificationSendHelper"), id(helper()));
  EXPECT_EQ(Helper::staticClass()->name(), "VXFBackend.BackendPushNotificationSendHelper");
  // Topics are scoped per application: "news" becomes "<uniqueId>_news".
  EXPECT_EQ(helper()->fullTopicName("news"), app->uniqueId() + "_news");
}

TEST_F(PushSend, WithoutADefaultAppTheApplicationsOwnServes) {
  // The first send makes the application's own backend app the default and creates the functions
  // client.
  EXPECT_EQ(sendToTopic("news"), (Outcome{"success", "true"}));
  EXPECT_EQ(FIRApp::defaultApp(), BackendFirebaseAppsManager::firebaseAppForVXApplication(app));
  EXPECT_TRUE(helper()->functions());

  // An application without a backend project has nothing to send with.
  FIRApp::resetAppsForTesting();
  auto bare = application(std::nullopt);
  VXApplication::setCurrent(bare);
  EXPECT_EQ(sendToTopic("news"), (Outcome{"error", "no backend configuration"}));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "scheduleSendPushNotification failed - no backend configuration"));
  // The original application is made current again so the destructor's settle and cleanup act on
  // it.
  VXApplication::setCurrent(app);
}

TEST_F(PushSend, OnTheHostedBackendTheSendIsTheCallablesRequestToTheFunctionsEndpoint) {
  LoopbackServer server;
  // The pattern answers every function under the project's region path with a successful callable
  // result.
  server.record("/push-project/us-central1/.*", R"({"result": {"success": true}})");
  HostedBackendConfig config;
  config.functionsURL = server.url("/push-project/us-central1");
  std::string error;
  ASSERT_TRUE(BackendFirebaseAppsManager::firebaseAppForVXApplication(app)->configureHosted(config, &error)) << error;

  EXPECT_EQ(sendToTopic("news"), (Outcome{"success", "true"}));
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, std::string("/push-project/us-central1/") + Helper::SendFunctionName);
  const std::string appId = app->uniqueId();
  // The callable's body wraps the request in "data": title, body, the scoped topic, the
  // application's id, and liveServer false in development mode.
  EXPECT_EQ(received[0].body, R"({"data":{"title":"T","body":"B","topic_name":")" + appId +
                                  R"(_news","appUniqueId":")" + appId + R"(","liveServer":false}})");
  // No Authorization header is sent here, since nobody is signed in.
  EXPECT_EQ(received[0].header("Authorization"), "(none)");
  EXPECT_EQ(lastRequest(), "(no call)");  // nothing ran on this machine
}

TEST_F(PushSend, TheSendRequestOfEachForm) {
  installSendFunction(R"({"result": {"success": true}})");
  const std::string appId = app->uniqueId();
  // Every request ends with the application's id and the live flag, so the cases share this tail.
  const std::string tail = R"(,"appUniqueId":")" + appId + R"(","liveServer":false})";
  const std::string toUser =
      "sendPushNotificationToUserFromSharedHelperWithUserUid:title:body:successBlock:errorBlock:";
  const std::string toUsers =
      "sendPushNotificationToUsersFromSharedHelperWithUserUids:title:body:successBlock:errorBlock:";
  const std::string toRecords =
      "sendPushNotificationToUsersFromSharedHelperWithUsers:title:body:successBlock:errorBlock:";
  // An empty topic still gets the prefix and becomes "<uniqueId>_". Id lists keep the given order.
  // Records without an id are skipped, so a list of only such records sends an empty userIds.
  const std::vector<std::tuple<std::string, std::string, std::vector<id>, std::string>> cases = {
      {"a topic",
       "sendPushNotificationToTopicFromSharedHelper:title:body:successBlock:errorBlock:",
       {text("news"), text("T"), text("B")},
       R"({"title":"T","body":"B","topic_name":")" + appId + R"(_news")" + tail},
      {"all users",
       "sendPushNotificationToAllUsersFromSharedHelperWithTitle:body:successBlock:errorBlock:",
       {text("T"), text("B")},
       R"({"title":"T","body":"B","topic_name":")" + appId + R"(_all")" + tail},
      {"an empty topic",
       "sendPushNotificationToTopicFromSharedHelper:title:body:successBlock:errorBlock:",
       {text(""), text("T"), text("B")},
       R"({"title":"T","body":"B","topic_name":")" + appId + R"(_")" + tail},
      {"one user id", toUser, {text("u1"), text("T"), text("B")}, R"({"title":"T","body":"B","userIds":["u1"])" + tail},
      {"user ids",
       toUsers,
       {NSArray::arrayWithObjects({text("u2"), text("u1")}), text("T"), text("B")},
       R"({"title":"T","body":"B","userIds":["u2","u1"])" + tail},
      {"no user ids",
       toUsers,
       {NSArray::arrayWithObjects({}), text("T"), text("B")},
       R"({"title":"T","body":"B","userIds":[])" + tail},
      {"records, the second without an id",
       toRecords,
       {NSArray::arrayWithObjects({record("r1"), record(std::nullopt), record("r3")}), text("T"), text("B")},
       R"({"title":"T","body":"B","userIds":["r1","r3"])" + tail},
      {"records without ids",
       toRecords,
       {NSArray::arrayWithObjects({record(std::nullopt)}), text("T"), text("B")},
       R"({"title":"T","body":"B","userIds":[])" + tail},
      {"one record",
       "sendPushNotificationToUserFromSharedHelperWithUser:title:body:successBlock:errorBlock:",
       {record("r1"), text("T"), text("B")},
       R"({"title":"T","body":"B","userIds":["r1"])" + tail},
  };
  for (const auto& [name, selector, arguments, request] : cases) {
    SCOPED_TRACE(name);
    // The previous case's file is removed, so a stale call cannot pass for this one.
    fs::remove(functionsFolder() / "last-call.json");
    EXPECT_EQ(sendThroughClass(selector, arguments), (Outcome{"success", "true"}));
    EXPECT_EQ(lastRequest(), request);
  }

  // Live mode sends to the live service.
  BackendPushNotificationRegisterHelper::setSandboxMode(Mode::vexlunePlayer_live);
  EXPECT_EQ(sendToTopic("news"), (Outcome{"success", "true"}));
  EXPECT_NE(lastRequest().find(R"("liveServer":true)"), std::string::npos) << lastRequest();
}

// A single record without an id fails on the error block with the generic message, and the
// function is never called.
TEST_F(PushSend, ARecordWithoutAnIdSendsNothingAndSaysSo) {
  installSendFunction(R"({"result": {"success": true}})");
  EXPECT_EQ(sendThroughClass("sendPushNotificationToUserFromSharedHelperWithUser:title:body:successBlock:errorBlock:",
                             {record(std::nullopt), text("T"), text("B")}),
            (Outcome{"error", "Send Push Notification Failed!"}));
  EXPECT_EQ(lastRequest(), "(no call)");
}

TEST_F(PushSend, EachResultCallsItsBlock) {
  const std::string wrongFormat = "scheduleSendPushNotification failed. Wrong data format in results.";
  // A boolean success true wins over any error. success false uses the error text only when it is
  // a string. A non-boolean or missing success, or a result that is not a dictionary, is a wrong
  // format and is logged. A callable error's message reaches the block and the log.
  const std::vector<std::tuple<std::string, Outcome, std::string>> cases = {
      {R"({"result": {"success": true, "error": "ignored"}})", {"success", "true"}, ""},
      {R"({"result": {"success": false, "error": "No such topic"}})", {"error", "No such topic"}, ""},
      {R"({"result": {"success": false}})", {"error", "Send Push Notification Failed!"}, ""},
      {R"({"result": {"success": false, "error": 5}})", {"error", "Send Push Notification Failed!"}, ""},
      {R"({"result": {"success": "true"}})", {"error", "Send Push Notification Failed!"}, wrongFormat},
      {R"({"result": {"error": "no success"}})", {"error", "Send Push Notification Failed!"}, wrongFormat},
      {R"({"result": ["success"]})", {"error", "Send Push Notification Failed!"}, wrongFormat},
      {R"({"result": null})", {"error", "Send Push Notification Failed!"}, wrongFormat},
      {R"({"error": {"status": "PERMISSION_DENIED", "message": "Only admins send"}})",
       {"error", "Only admins send"},
       "scheduleSendPushNotification failed - Only admins send"},
  };
  for (const auto& [output, outcome, logged] : cases) {
    SCOPED_TRACE(output);
    installSendFunction(output);
    // Only the error lines logged after this point count, so each case sees just its own.
    const size_t before = log->lines().size();
    EXPECT_EQ(sendToTopic("news"), outcome);
    const auto lines = log->lines();
    std::vector<std::string> errors;
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].level == VXFLog::LogLevel::Error) errors.push_back(lines[i].message);
    EXPECT_EQ(errors, logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{logged});
  }
}

TEST_F(PushSend, ACallThatCannotBeMadeReachesTheErrorBlock) {
  installSendFunction(R"({"result": {"success": true}})");
  // With the network unreachable the call is never made, so no last-call.json appears; the same
  // failure text reaches the block and the log.
  NetworkReachability::setReachable(false);
  const Outcome outcome = sendToTopic("news");
  // Reachability is restored at once, so a failed expectation below cannot leave it off for the
  // following tests.
  NetworkReachability::setReachable(true);
  EXPECT_EQ(outcome.block, "error");
  EXPECT_FALSE(outcome.value.empty());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "scheduleSendPushNotification failed - " + outcome.value));
  EXPECT_EQ(lastRequest(), "(no call)");
}

// All eight are class methods with no return value and non-nil arguments, listed in this order
// with these argument names.
TEST_F(PushSend, TheEightDescribedMethods) {
  auto methods = AvailableMethodsProtocol::availableMethods(Helper::staticClass());
  const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> expected = {
      {"sendPushNotificationToTopicFromSharedHelper:title:body:successBlock:errorBlock:",
       "Send Push Notification to Topic",
       {"Topic", "Title", "Body", "When Success", "When Error"}},
      {"sendPushNotificationToAllUsersFromSharedHelperWithTitle:body:successBlock:errorBlock:",
       "Send Push Notification to All",
       {"Title", "Body", "When Success", "When Error"}},
      {"subscribeToTopicFromSharedHelper:", "Subscribe to Topic", {"Topic"}},
      {"unsubscribeFromTopicFromSharedHelper:", "Unsubscribe from Topic", {"Topic"}},
      {"sendPushNotificationToUserFromSharedHelperWithUserUid:title:body:successBlock:errorBlock:",
       "Send Push Notification to User With User Id",
       {"User Id", "Title", "Body", "When Success", "When Error"}},
      {"sendPushNotificationToUsersFromSharedHelperWithUserUids:title:body:successBlock:errorBlock:",
       "Send Push Notification to Users With User Ids",
       {"User Ids", "Title", "Body", "When Success", "When Error"}},
      {"sendPushNotificationToUserFromSharedHelperWithUser:title:body:successBlock:errorBlock:",
       "Send Push Notification to User",
       {"", "Title", "Body", "When Success", "When Error"}},
      {"sendPushNotificationToUsersFromSharedHelperWithUsers:title:body:successBlock:errorBlock:",
       "Send Push Notification to Users",
       {"Users", "Title", "Body", "When Success", "When Error"}},
  };
  ASSERT_EQ(methods.size(), expected.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    const auto& [selector, display, names] = expected[i];
    SCOPED_TRACE(selector);
    EXPECT_EQ(methods[i]->selector(), selector);
    EXPECT_EQ(methods[i]->customDisplaySelector(), display);
    EXPECT_TRUE(methods[i]->isClassMethod());
    EXPECT_EQ(methods[i]->objectClass(), Helper::staticClass());
    EXPECT_FALSE(methods[i]->returnMethodArgument());
    std::vector<std::string> argumentNames;
    for (const auto& argument : methods[i]->methodArgumentsArray()) {
      // An argument without a name reads as "", which is what the single-record form has until a
      // user data type is named.
      argumentNames.push_back(argument->name().value_or(""));
      EXPECT_FALSE(argument->canBeNil());
    }
    EXPECT_EQ(argumentNames, names);
  }
  // The blocks' interfaces.
  auto success = cast<VXBlockMethodArgument>(methods[0]->methodArgumentsArray()[3]);
  auto error = cast<VXBlockMethodArgument>(methods[0]->methodArgumentsArray()[4]);
  ASSERT_TRUE(success && error);
  EXPECT_EQ(success->blockFuncInterface()->functionName(), "successBlock");
  ASSERT_EQ(success->blockFuncInterface()->functionArgumentsArray().size(), 1u);
  EXPECT_EQ(success->blockFuncInterface()->functionArgumentsArray()[0]->name(), "success");
  // The success argument may be nil, as sendThroughClass's "nil" branch allows.
  EXPECT_TRUE(success->blockFuncInterface()->functionArgumentsArray()[0]->canBeNil());
  EXPECT_EQ(error->blockFuncInterface()->functionName(), "errorBlock");
  ASSERT_EQ(error->blockFuncInterface()->functionArgumentsArray().size(), 1u);
  EXPECT_EQ(error->blockFuncInterface()->functionArgumentsArray()[0]->name(), "error");
  // "User Ids" is a list of texts; without a user data type the user
  // arguments take any record.
  EXPECT_EQ(methods[5]->methodArgumentsArray()[0]->arrayClass(), NSString::staticClass());
  EXPECT_EQ(methods[6]->methodArgumentsArray()[0]->argumentClass(), VXBackendModel::staticClass());
  EXPECT_EQ(methods[7]->methodArgumentsArray()[0]->arrayClass(), VXBackendModel::staticClass());

  // With the user data type named, they take its instances.
  app->applicationInfoHelper()->setFirebaseUserBackendModelUniqueId("VXBackendModel_users");
  methods = AvailableMethodsProtocol::availableMethods(Helper::staticClass());
  ASSERT_EQ(methods.size(), expected.size());
  const auto& user = methods[6]->methodArgumentsArray()[0];
  EXPECT_EQ(user->name(), "User");
  EXPECT_EQ(user->vxObjectUniqueId(), "VXBackendModel_users");
  const auto& users = methods[7]->methodArgumentsArray()[0];
  EXPECT_EQ(users->name(), "Users");
  EXPECT_EQ(users->vxObjectUniqueId(), "VXBackendModel_users");
}

TEST_F(PushSend, TheBackendsOwnSendReachesTheDevicesInbox) {
  // The device registers: its token goes on the application's topic "all".
  auto registration = VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*app);
  // Registering the device puts its token on the application's "_all" topic.
  FIRMessaging::messaging()->setDelegate(registration);
  objc::send<void>(FIRMessaging::messaging(), "setAPNSToken:", id(NSData::dataWithBytes(std::string(32, 'a'))));
  settle();
  const std::string token = FIRMessaging::messaging()->currentToken();
  ASSERT_FALSE(token.empty());
  // Subscribing through the class entry adds the scoped "_news" topic next to "_all".
  objc::send<void>(Helper::staticClass()->self(), "subscribeToTopicFromSharedHelper:", text("news"));
  settle();
  EXPECT_EQ(FIRMessaging::messaging()->subscribedTopics(),
            (std::set<std::string>{app->uniqueId() + "_all", app->uniqueId() + "_news"}));
  // The inbox is read from the default app's embedded database, where the device's topics and
  // delivered rows are kept.
  auto inbox = MessagingInbox::of(FIRApp::defaultApp()->embeddedDatabase());
  ASSERT_TRUE(inbox);
  EXPECT_EQ(inbox->tokensOfTopic(app->uniqueId() + "_all"), std::vector<std::string>{token});

  EXPECT_EQ(sendToTopic("news"), (Outcome{"success", "true"}));
  EXPECT_EQ(sendThroughClass("sendPushNotificationToAllUsersFromSharedHelperWithTitle:body:successBlock:errorBlock:",
                             {text("T2"), text("B2")}),
            (Outcome{"success", "true"}));
  // To a user by id: the tokens stored under the user.
  FIRDatabase::databaseForApp(FIRApp::defaultApp())
      ->reference()
      ->child("fcmTokens/u1/" + token)
      ->setValue(NSNumber::numberWithBool(true), nullptr);
  settle();
  EXPECT_EQ(
      sendThroughClass("sendPushNotificationToUserFromSharedHelperWithUserUid:title:body:successBlock:errorBlock:",
                       {text("u1"), text("T3"), text("B3")}),
      (Outcome{"success", "true"}));
  // Unsubscribed: a topic send reaches nobody and still succeeds.
  objc::send<void>(Helper::staticClass()->self(), "unsubscribeFromTopicFromSharedHelper:", text("news"));
  settle();
  EXPECT_EQ(sendToTopic("news"), (Outcome{"success", "true"}));

  std::vector<std::string> payloads;
  // The running device takes its rows as they come: delivered or not.
  for (const auto& row : inbox->rows(token)) payloads.push_back(row.payload);
  const std::string appId = app->uniqueId();
  EXPECT_EQ(payloads, (std::vector<std::string>{
                          R"({"appUniqueId":")" + appId + R"(","aps":{"alert":{"body":"B","title":"T"}}})",
                          R"({"appUniqueId":")" + appId + R"(","aps":{"alert":{"body":"B2","title":"T2"}}})",
                          R"({"appUniqueId":")" + appId + R"(","aps":{"alert":{"body":"B3","title":"T3"}}})",
                      }));
}

}  // namespace

}  // namespace BackendPushNotificationSendHelperTests
