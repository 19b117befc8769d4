#pragma once
// The application of tests/fixtures/segues/app.json, made current (and run
// on demand) around each test of segues, tab bars and screen methods.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "Foundation/NSJSONSerialization.h"
#include "Foundation/RunLoop.h"
#include "Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "Models/VXApplication/VXAppDelegate.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViewController/VXViewController.h"
#include "Models/VXViewController/VXWindow.h"
#include "UIKit/UIScreen.h"
#include "TestSupport.h"
#include "UIKit/UIWindow.h"

inline Ref<NSDictionary> parseJSON(const std::string& text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

inline Ref<NSDictionary> segueFixture(const char* name) {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/segues/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return parseJSON(text.str());
}

/// The screen a controller hosts, or none.
inline Ref<VXViewController> screenOf(const Ref<UIViewController>& controller) {
  auto host = cast<UIFunctionsObserverViewController>(controller);
  return host ? host->storedListenerVxViewController() : nullptr;
}

inline std::string uniqueIdOf(const Ref<VXViewController>& screen) { return screen ? screen->uniqueId() : "(none)"; }

class SegueApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application_ = VXApplication::applicationWithJSONDictionary(segueFixture("app.json"));
    current_.emplace(application_);
  }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    if (application_->isRunning()) application_->stopRunning();
  }

  /// Loads the application into a new window (the launch segue runs) and
  /// answers the window model.
  Ref<VXWindow> runApplication() {
    auto window = std::make_shared<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    application_->loadApp(window);
    RunLoop::main().runUntilIdle();
    return cast<VXWindow>(application_->sharedAppDelegate()->window());
  }

  /// A fresh screen from the archive.
  Ref<VXViewController> archivedScreen(const char* uniqueId) {
    return cast<VXViewController>(application_->archivedViewControllersIndexer()->getViewController(uniqueId));
  }

  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
};
