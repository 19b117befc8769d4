#pragma once
// The application of tests/fixtures/segues/app.json, made current (and run
// on demand) around each test of segues, tab bars and screen methods.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViewController/VXWindow.h"
#include "tests/VXFCore/TestSupport.h"

inline Ref<NSDictionary> parseJSON(const std::string& text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

/// The JSON object of a file under tests/fixtures.
inline Ref<NSDictionary> fixtureJSON(const std::string& path) {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/" + path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return parseJSON(text.str());
}

inline Ref<NSDictionary> segueFixture(const char* name) { return fixtureJSON(std::string("segues/") + name); }

/// The screen a controller hosts, or none.
inline Ref<VXViewController> screenOf(const Ref<UIViewController>& controller) {
  auto host = cast<UIFunctionsObserverViewController>(controller);
  return host ? host->storedListenerVxViewController() : nullptr;
}

inline std::string uniqueIdOf(const Ref<VXViewController>& screen) { return screen ? screen->uniqueId() : "(none)"; }

/// A test whose application, read from an app description, is current
/// while the test runs and stops running after it.
class RunningApplicationTest : public ::testing::Test {
 protected:
  void useApplication(const Ref<NSDictionary>& appDescription) {
    application_ = VXApplication::applicationWithJSONDictionary(appDescription);
    current_.emplace(application_);
  }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    if (application_ && application_->isRunning()) application_->stopRunning();
  }
  /// Loads the application into a new screen-sized window (the launch
  /// segue runs) and answers the window.
  Ref<UIWindow> loadInNewWindow() {
    auto window = std::make_shared<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    application_->loadApp(window);
    RunLoop::main().runUntilIdle();
    return window;
  }

  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
};

class SegueApplicationTest : public RunningApplicationTest {
 protected:
  void SetUp() override { useApplication(segueFixture("app.json")); }

  /// Loads the application into a new window and answers the window model.
  Ref<VXWindow> runApplication() {
    loadInNewWindow();
    return cast<VXWindow>(application_->sharedAppDelegate()->window());
  }

  /// A fresh screen from the archive.
  Ref<VXViewController> archivedScreen(const char* uniqueId) {
    return cast<VXViewController>(application_->archivedViewControllersIndexer()->getViewController(uniqueId));
  }
};
