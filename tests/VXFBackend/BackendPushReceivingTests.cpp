// Receiving push messages: the payload read into the info model, the info
// model's described methods, the fixed receive protocol, and the handler
// running the push-handling model's functions of the fixture app
// "backend-push".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/RemoteNotifications.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFBackend/Helpers/BackendPushNotificationHandlerHelper.h"
#include "VXFBackend/Models/BackendPushNotificationReceiveProtocol.h"
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "tests/VXFBackend/BackendProjectFixture.h"
#include "tests/VXFCore/TestSupport.h"

namespace BackendPushReceivingTests {

namespace fs = std::filesystem;

namespace {

using Handler = BackendPushNotificationHandlerHelper;
using ReceiveProtocol = BackendPushNotificationReceiveProtocol;

// Parses the JSON text and casts the result to a dictionary. When the text does not yield a
// dictionary, the check fails and names the text, but the result is still returned so the calling
// case carries on.
Ref<NSDictionary> payload(const std::string& json) {
  auto parsed = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(json));
  EXPECT_TRUE(parsed) << json;
  return parsed;
}

// Turns each entry into key text and value text through `description()`, so custom values compare
// as text: the number 42 becomes "42" and 2.5 becomes "2.5".
std::map<std::string, std::string> texts(const Ref<NSDictionary>& dictionary) {
  std::map<std::string, std::string> result;
  for (const auto& entry : dictionary->entries()) result[entry.key->description()] = entry.value->description();
  return result;
}

// Payload tests get the backend project fixture, including its recording `log`, but load no app.
class PushPayload : public BackendProjectFixture::BackendProjectTest {};

// Each row is a payload and the title, body, badge and custom data expected from it. A badge sent
// as the text "3" gives no badge and is not kept as custom data. An empty title and body with
// badge 0 are still read, and 0 stays a badge. In the last row, "aps" itself is left out of the
// custom data, the extra alert key "x" is ignored, and "Ünï" comes through unchanged.
TEST_F(PushPayload, ReadsTitleBodyBadgeAndCustomValuesAsText) {
  const struct {
    const char* json;
    const char* title;
    const char* body;
    std::optional<double> badge;
    std::map<std::string, std::string> customData;
  } cases[] = {
      {R"({"aps": {"alert": {"title": "T", "body": "B"}, "badge": 3}, "n": 42})", "T", "B", 3, {{"n", "42"}}},
      {R"({"aps": {"alert": {"title": "T", "body": "B"}}, "n": 42})", "T", "B", std::nullopt, {{"n", "42"}}},
      {R"({"aps": {"alert": {"title": "T", "body": "B"}, "badge": "3"}})", "T", "B", std::nullopt, {}},
      {R"({"aps": {"alert": {"title": "", "body": ""}, "badge": 0}})", "", "", 0, {}},
      {R"({"appUniqueId": "VXApplication_PUSH", "aps": {"alert": {"title": "Ünï", "body": "b", "x": 1}},
           "price": 2.5, "text": "a text"})",
       "Ünï",
       "b",
       std::nullopt,
       {{"appUniqueId", "VXApplication_PUSH"}, {"price", "2.5"}, {"text", "a text"}}},
  };
  // Every case reads through the same shared handler that real deliveries use. The payload text is
  // attached to each failure so the failing row can be told apart.
  for (const auto& c : cases) {
    Ref<VXPushNotificationInfoModel> info = Handler::shared()->pushNotificationInfoModel(payload(c.json));
    ASSERT_TRUE(info) << c.json;
    EXPECT_EQ(info->title(), c.title) << c.json;
    EXPECT_EQ(info->body(), c.body) << c.json;
    // A missing badge maps to `nullopt`, so "no badge" and "badge 0" stay distinct when compared
    // with the row.
    EXPECT_EQ(info->badge() ? std::optional<double>(info->badge()->doubleValue()) : std::nullopt, c.badge) << c.json;
    EXPECT_EQ(texts(info->customData()), c.customData) << c.json;
  }
}

// Each payload lacks one required piece: "aps" is missing, "aps" is not a dictionary, the alert is
// not a dictionary, the body is missing, the title is not text, or the body is null. Each must
// give no model and exactly one error line.
TEST_F(PushPayload, APayloadThatCannotBeReadIsDroppedWithALogLine) {
  const char* cases[] = {
      R"({"alert": {"title": "T", "body": "B"}})",
      R"({"aps": "T"})",
      R"({"aps": {"alert": "T B"}})",
      R"({"aps": {"alert": {"title": "T"}}})",
      R"({"aps": {"alert": {"title": 1, "body": "B"}}})",
      R"({"aps": {"alert": {"title": "T", "body": null}}})",
  };
  for (const char* json : cases) {
    EXPECT_FALSE(Handler::shared()->pushNotificationInfoModel(payload(json))) << json;
    EXPECT_EQ(log->lines().size(), 1u) << json;
    EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "Push notification dropped")) << json;
    // Installs a fresh recording log after each case so the next case's line count starts from
    // zero.
    log = std::make_shared<BackendProjectFixture::RecordingLog>();
    VXFLog::setLog(log);
  }
  // A key that is not text, from a caller other than JSON.
  auto numbered = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("aps"), payload(R"({"alert": {"title": "T", "body": "B"}})")},
      {NSNumber::numberWithInt(1), NSString::stringWithUTF8String("one")}});
  // Built directly rather than from JSON, because JSON keys are always text; the numeric key alone
  // makes the payload unreadable.
  EXPECT_FALSE(Handler::shared()->pushNotificationInfoModel(numbered));
}

// The described methods are compared by position, so their order is part of what is checked.
TEST_F(PushPayload, TheInfoModelsDescribedMethods) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXPushNotificationInfoModel::staticClass());
  // A hard stop here keeps the loop below from indexing past the four rows of `expected`.
  ASSERT_EQ(methods.size(), 4u);
  const struct {
    const char* selector;
    const char* display;
    const char* argument;
    const char* result;
    bool resultCanBeNil;
  } expected[] = {
      {"title", nullptr, nullptr, "Title", false},
      {"body", nullptr, nullptr, "Body", false},
      {"badge", nullptr, nullptr, "Badge", true},
      {"getUserInfoValueWithKey:", "Get Data Value For Key", "Key", "Value", true},
  };
  // Only the key-lookup method has a display name and an argument. Only badge and the lookup may
  // return nil.
  for (size_t i = 0; i < methods.size(); ++i) {
    const auto& method = methods[i];
    EXPECT_EQ(method->selector(), expected[i].selector);
    EXPECT_EQ(method->customDisplaySelector(),
              expected[i].display ? std::optional<std::string>(expected[i].display) : std::nullopt);
    EXPECT_FALSE(method->isClassMethod());
    EXPECT_EQ(method->objectClass(), VXPushNotificationInfoModel::staticClass());
    ASSERT_EQ(method->methodArgumentsArray().size(), expected[i].argument ? 1u : 0u);
    if (expected[i].argument) {
      EXPECT_EQ(method->methodArgumentsArray()[0]->name(), std::optional<std::string>(expected[i].argument));
      EXPECT_FALSE(method->methodArgumentsArray()[0]->canBeNil());
    }
    ASSERT_TRUE(method->returnMethodArgument());
    EXPECT_EQ(method->returnMethodArgument()->name(), std::optional<std::string>(expected[i].result));
    EXPECT_EQ(method->returnMethodArgument()->canBeNil(), expected[i].resultCanBeNil);
  }
  // Through the runtime, as a user function calls them.
  auto info = Handler::shared()->pushNotificationInfoModel(
      payload(R"({"aps": {"alert": {"title": "T", "body": "B"}}, "appUniqueId": "A"})"));
  ASSERT_TRUE(info);
  // `objc::send` dispatches by selector text, as a running user function would. The key
  // "appUniqueId" is present in the payload, so the lookup returns "A".
  EXPECT_EQ(objc::send<id>(info, "getUserInfoValueWithKey:", id(NSString::stringWithUTF8String("appUniqueId")))
                ->description(),
            "A");
  // An absent key and an absent badge both come back as nil rather than failing.
  EXPECT_FALSE(objc::send<id>(info, "getUserInfoValueWithKey:", id(NSString::stringWithUTF8String("missing"))));
  EXPECT_FALSE(objc::send<id>(info, "badge"));
  // The info model does not answer `init`, so only the four described methods are offered on it.
  EXPECT_FALSE(std::make_shared<VXPushNotificationInfoModel>()->respondsToSelector("init"));
}

// The receive protocol's two optional interfaces are fixed. Renaming it, adding to it, removing
// from it or reading it from an altered archive all leave the same name and interfaces.
TEST_F(PushPayload, TheReceiveProtocolOffersItsTwoInterfacesWhateverItIsToldOrRead) {
  // Checks that each interface belongs to `VXModel`, returns nothing, and takes one non-nil
  // info-model argument named "Push Notification Contents". It collects the names in order;
  // `value()` throws if the set is absent.
  const auto interfaceNames = [](const std::optional<VXProtocol::FunctionInterfaces>& interfaces) {
    std::vector<std::string> names;
    for (const auto& interface : interfaces.value()) {
      names.push_back(interface->functionName());
      EXPECT_EQ(interface->objectClass(), VXModel::staticClass());
      EXPECT_FALSE(interface->returnFunctionArgument());
      EXPECT_EQ(interface->functionArgumentsArray().size(), 1u);
      // Skips indexing when the argument list is empty, so a failed count check cannot turn into
      // an out-of-range read.
      if (interface->functionArgumentsArray().empty()) continue;
      const auto& argument = interface->functionArgumentsArray()[0];
      EXPECT_EQ(argument->name(), std::optional<std::string>("Push Notification Contents"));
      EXPECT_EQ(argument->argumentClass(), VXPushNotificationInfoModel::staticClass());
      EXPECT_FALSE(argument->canBeNil());
    }
    return names;
  };
  const std::vector<std::string> both = {"Handle Push Notification When App Is In Foreground",
                                         "Handle Push Notification When App Is In Background"};
  auto protocol = ReceiveProtocol::protocol();
  EXPECT_EQ(interfaceNames(protocol->allOptionalFunctionInterfacesSet()), both);
  EXPECT_TRUE(protocol->allRequiredFunctionInterfacesSet().value().empty());
  // The first optional interface is the same one the foreground accessor returns, so the order is
  // foreground, then background.
  EXPECT_TRUE(protocol->allOptionalFunctionInterfacesSet().value()[0]->isEqual(
      ReceiveProtocol::handlePushNotificationWhenAppIsInForegroundFunctionInterface().get()));

  // The display name is fixed, so the new name is not kept.
  protocol->setDisplayName("Another name");
  EXPECT_EQ(protocol->displayName(), "Handle Push Notification Protocol");
  auto extra = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "extra");
  // Adding an interface breaks an invariant, which is reported with this message. The check at the
  // end confirms the set is unchanged afterwards.
  EXPECT_EQ(brokenInvariantMessage([&] { protocol->setFunctionInterface(extra, true); }),
            "Should never set interface of foundation protocol");
  EXPECT_EQ(brokenInvariantMessage([&] { protocol->remove(protocol->allOptionalFunctionInterfacesSet()->at(0)); }),
            "Should never remove interface of foundation protocol");
  EXPECT_EQ(interfaceNames(protocol->allOptionalFunctionInterfacesSet()), both);

  // Read from an archive that lists another interface and another name.
  auto json = protocol->jsonDictionary();
  // The archive is altered to carry another display name and a required interface.
  json->setObject(NSString::stringWithUTF8String("Renamed"), "displayName");
  json->setObject(NSArray::arrayWithObjects({extra->jsonDictionary()}), "requiredFunctionInterfacesSet");
  auto read = std::make_shared<ReceiveProtocol>();
  // Reading the archive ignores both alterations. The result matches the protocol it was written
  // from.
  read->initWithJSONDictionary(json);
  EXPECT_EQ(read->displayName(), "Handle Push Notification Protocol");
  EXPECT_EQ(interfaceNames(read->allOptionalFunctionInterfacesSet()), both);
  EXPECT_TRUE(read->allRequiredFunctionInterfacesSet().value().empty());
  EXPECT_TRUE(read->isEqual(protocol.get()));
}

// As the app shell: a remote notification goes to the push handler.
class PRAppDelegate : public NSObject {
  VX_OBJECT(PRAppDelegate, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<PRAppDelegate>& d) {
    // The unary `+` turns the capture-free lambda into a plain function pointer for the runtime
    // table.
    d.method(
        RemoteNotifications::DidReceiveSelector,
        +[](PRAppDelegate*, Ref<UIApplication>, Ref<NSDictionary> userInfo, std::function<void(NSUInteger)> done) {
          Handler::shared()->handlePushNotificationWhileAppIsForeground(userInfo);
          done(1);
        });
  }
};

// Reads the whole `app.json` from the fixture app's bundle folder under `VX_FIXTURES_DIR` into one
// string.
std::string fixtureText(const std::string& app) {
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "apps" / app / "VXApplication.bundle" / "app.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The fixture app "backend-push" running in a window; the user allows
/// notifications.
class PushHandling : public BackendProjectFixture::BackendProjectTest {
 protected:
  // Resets notification, messaging and authorization state before the app loads. The handler is
  // made the notification-center delegate before delivery, and the app is set current before
  // `loadApp`. `settle()` runs before any test body starts.
  PushHandling() {
    // A static local is initialised once, so `PRAppDelegate` is declared once per process however
    // many fixtures are built.
    static const bool registered = [] {
      objc::declareClasses<PRAppDelegate>();
      return true;
    }();
    (void)registered;
    UIApplication::sharedApplication()->setDelegate(appDelegate);
    FIRMessaging::resetForTesting();
    RemoteNotifications::resetForTesting();
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
    UNUserNotificationCenter::currentNotificationCenter()->setDelegate(Handler::shared());
    application = ArchiveHelper().vxApplication(fixtureText("backend-push"));
    VXApplication::setCurrent(application);
    application->loadApp(window);
    window->makeKeyAndVisible();
    settle();
  }
  // Undoes the constructor's global settings, so the next test starts with no delegates, no
  // delivered notifications and an undetermined authorization status. The app is stopped only if
  // it is still running.
  ~PushHandling() override {
    if (application->isRunning()) application->stopRunning();
    UIApplication::sharedApplication()->setDelegate(nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->setDelegate(nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusNotDetermined);
    RemoteNotifications::resetForTesting();
  }
  /// The screen's variables the handling functions set: title, body, app
  /// and opened.
  std::string shown(const std::string& variable) const {
    // Reads from the listener controller of the window's root controller. A nil value reads as "",
    // which lets tests check that a variable was never set.
    auto controller = cast<UIFunctionsObserverViewController>(window->rootViewController());
    id value = controller->listenerVxViewController()->getVariableWithName(variable)->value();
    return value ? value->description() : "";
  }
  void handlePushNotificationModel(const std::optional<std::string>& modelId) {
    // Chooses which model's functions handle pushes; `nullopt` leaves none.
    application->applicationInfoHelper()->setPushNotificationsHandleVXModelUniqueId(modelId);
  }

  // Members are built in declaration order, after the base fixture, so the data root and
  // `previous` exist before the constructor body loads the app.
  ScopedDataRoot dataRoot{folder.path.string()};
  CurrentApplication previous;
  Ref<PRAppDelegate> appDelegate = std::make_shared<PRAppDelegate>();
  Ref<VXApplication> application;
  Ref<UIWindow> window = std::make_shared<UIWindow>();
};

// A payload that reads fully and carries "appUniqueId" as its only custom value.
constexpr const char* kMessage =
    R"({"aps": {"alert": {"title": "T", "body": "B"}}, "appUniqueId": "VXApplication_PUSH"})";

// Foreground delivery fills title, body and app but not opened. Opening the delivered notification
// runs the background function, which sets opened to the title. It also removes the notification,
// so a second open at index 0 fails.
TEST_F(PushHandling, AMessageRunsTheForegroundFunctionAndAnOpenedOneTheBackgroundFunction) {
  RemoteNotifications::deliver(payload(kMessage), "push-1");
  EXPECT_EQ(shown("title"), "T");
  EXPECT_EQ(shown("body"), "B");
  EXPECT_EQ(shown("app"), "VXApplication_PUSH");
  EXPECT_EQ(shown("opened"), "");

  auto center = UNUserNotificationCenter::currentNotificationCenter();
  ASSERT_EQ(center->deliveredNotifications().size(), 1u);
  EXPECT_TRUE(center->openDeliveredNotification(0));
  EXPECT_EQ(shown("opened"), "T");
  EXPECT_TRUE(center->deliveredNotifications().empty());
  EXPECT_FALSE(center->openDeliveredNotification(0));
}

// With no model, even the unreadable payload logs nothing. The payload is not read unless a model
// will handle it.
TEST_F(PushHandling, WithoutAPushHandlingModelNothingRunsAndThePayloadIsNotRead) {
  handlePushNotificationModel(std::nullopt);
  Handler::shared()->handlePushNotificationWhileAppIsForeground(payload(R"({"aps": "unreadable"})"));
  Handler::shared()->handlePushNotificationWhileAppIsForeground(payload(kMessage));
  EXPECT_EQ(shown("title"), "");
  EXPECT_FALSE(log->contains(VXFLog::LogLevel::Error, "Push notification dropped"));
}

// The model has only the background function, so delivery in front changes nothing. Answering the
// notification with the default action still runs the background function and completes.
TEST_F(PushHandling, AModelWithOnlyTheBackgroundFunctionRunsOnlyForOpenedNotifications) {
  handlePushNotificationModel("VXModel_OPENEDONLY");
  RemoteNotifications::deliver(payload(kMessage), "push-1");
  EXPECT_EQ(shown("title"), "");
  bool completed = false;
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  auto response = std::make_shared<UNNotificationResponse>(center->deliveredNotifications().at(0),
                                                           UNNotificationResponse::DefaultActionIdentifier);
  Handler::shared()->userNotificationCenterDidReceiveNotificationResponse(center, response, [&] { completed = true; });
  EXPECT_EQ(shown("opened"), "T");
  EXPECT_TRUE(completed);
  // Without a model the completion handler is still called.
  handlePushNotificationModel(std::nullopt);
  completed = false;
  Handler::shared()->userNotificationCenterDidReceiveNotificationResponse(center, response, [&] { completed = true; });
  EXPECT_TRUE(completed);
}

// A local notification with only a title: custom data is empty and the title comes from the
// content. Opening it sets opened to "Local".
TEST_F(PushHandling, AnOpenedLocalNotificationReadsItsContent) {
  // A notification without payload: empty custom data, the content's texts.
  auto content = std::make_shared<UNMutableNotificationContent>();
  content->setTitle("Local");
  auto request = UNNotificationRequest::requestWithIdentifier("local", content, nullptr);
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  ASSERT_TRUE(center->addDeliveredNotification(std::make_shared<UNNotification>(0, request)));
  EXPECT_TRUE(center->openDeliveredNotification(0));
  EXPECT_EQ(shown("opened"), "Local");
}

// Appends a failing invocation to both handling functions. Each function sets its variables and
// then throws when it reaches the invocation.
TEST_F(PushHandling, TheSystemIsAnsweredOnceWhateverTheHandlingFunctionDid) {
  // Both handling functions end by sending `addObject:` to a text, which
  // has no such method.
  for (const char* uniqueId : {"VXFunction_FOREGROUND", "VXFunction_BACKGROUND"})
    cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(uniqueId))
        ->addInvocation(VXMethodInvocation::methodInvocationWithObject(
            NSString::stringWithUTF8String("abc"),
            VXMethod::methodWithMethodUniqueIdentifier("NSMutableArray|addObject:"),
            {NSString::stringWithUTF8String("d")}, nullptr));
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  size_t arrivals = 0;
  // Counts posts of the arrival notification. The observer is removed right after delivery, before
  // the captured local counter can go out of scope.
  id observer = NSNotificationCenter::defaultCenter()->addObserverForName(
      RemoteNotifications::DidReceiveNotification, nullptr, [&](const Ref<NSNotification>&) { ++arrivals; });
  // A message while the app is in front: its arrival is told all the same.
  EXPECT_THROW(RemoteNotifications::deliver(payload(kMessage), "push-1"), NSException);
  NSNotificationCenter::defaultCenter()->removeObserver(observer);
  EXPECT_EQ(arrivals, 1u);
  EXPECT_EQ(shown("title"), "T");  // the function ran up to its failure

  // An opened notification: the completion handler is called once.
  ASSERT_EQ(center->deliveredNotifications().size(), 1u);
  auto response = std::make_shared<UNNotificationResponse>(center->deliveredNotifications().at(0),
                                                           UNNotificationResponse::DefaultActionIdentifier);
  size_t completions = 0;
  // The completion handler runs exactly once even though handling throws, and opened is set before
  // the failure.
  EXPECT_THROW(
      Handler::shared()->userNotificationCenterDidReceiveNotificationResponse(center, response, [&] { ++completions; }),
      NSException);
  EXPECT_EQ(completions, 1u);
  EXPECT_EQ(shown("opened"), "T");
}

}  // namespace

}  // namespace BackendPushReceivingTests
