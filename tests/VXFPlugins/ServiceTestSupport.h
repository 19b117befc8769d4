#pragma once
// A running application for the plugin services: a data folder of the
// test's own, the main loop on a manual clock, a current application loaded
// into a window with a root screen (where the services present their
// alerts), and the process-wide services put back as a new process finds
// them when the test ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Platform/Analytics/KISSmetricsClient.h"
#include "Platform/AuthenticationServices/ASAuthorizationController.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelper.h"
#include "VXFPlugins/Methods/LocalNotifications/VXLocalNotificationsHelper.h"
#include "VXFPlugins/Methods/Localized/VPLLocalizedPlugin.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

/// The machine's time zone, for as long as the scope lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) saved_ = current;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

class ServiceTest : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"plugins-services"};
  ScopedDataRoot root{folder.path.string()};
  ManualMainLoop loop;
  Ref<VXApplication> application = VXApplication::application();
  Ref<UIWindow> window;

  void SetUp() override {
    NSUserDefaults::resetStandardUserDefaults();
    VXApplication::setCurrent(application);
    window = std::make_shared<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    application->loadApp(window);
    window->setRootViewController(std::make_shared<UIViewController>());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    application->stopRunning();
    VXApplication::setCurrent(nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    ASAuthorizationController::reset();
    VXLocalNotificationsHelper::setSandboxMode(std::nullopt);
    VXAppleAuthorizationHelper::setSandboxMode(std::nullopt);
    VPLLocalizedPlugin::resetShared();
    KISSmetricsClient::reset();
    NSUserDefaults::resetStandardUserDefaults();
  }

  /// The alert on top of the root screen; none when none is shown.
  Ref<UIAlertController> shownAlert() const {
    Ref<UIViewController> top = window->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return cast<UIAlertController>(top);
  }
  /// Presses the button of the alert on top, as the user does.
  void press(const std::string& button) {
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "no alert to press " << button << " on";
    for (const auto& action : alert->actions())
      if (action->title() == button) {
        alert->dismissViewControllerAnimated(false, nullptr);
        if (action->handler()) action->handler()(action);
        return;
      }
    FAIL() << "no button " << button;
  }
};
