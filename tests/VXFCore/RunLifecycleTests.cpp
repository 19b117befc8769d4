/*
 * Tests an application's run lifecycle. Making an application current loads its fonts and
 * replacing it unloads them. Loading into a window and stopping post start and stop notifications
 * while creating and clearing the delegate and singletons helper. Resetting data empties only that
 * application's stored defaults. A recording fonts helper and a notification recorder turn these
 * effects into string lists that the tests compare in order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "tests/VXFCore/TestSupport.h"

namespace RunLifecycleTests {

namespace {

// Records when the application's fonts are registered and unregistered.
class RecordingFontsHelper : public CustomFontsHelper {
 public:
  // The base gets the default file manager. The application's uniqueId is kept so each log entry
  // shows which application acted.
  RecordingFontsHelper(const Ref<VXApplication>& application, std::vector<std::string>* log)
      : CustomFontsHelper(application, NSFileManager::defaultManager()), log_(log), name_(application->uniqueId()) {}
  // Recording instead of registering real fonts lets the tests compare the exact order of loads
  // and unloads.
  void loadFonts() override { log_->push_back("load " + name_); }
  void unloadFonts() override { log_->push_back("unload " + name_); }

 private:
  // Not owned: it points at the fixture's vector, which the helper writes to until its application
  // ends.
  std::vector<std::string>* log_;
  std::string name_;
};

// Observes DidStart and DidStop from construction to destruction, appending "notification-name
// uniqueId" for each post.
struct StateRecorder {
  std::vector<std::string> seen;
  std::vector<id> tokens;
  StateRecorder() {
    // The callback captures this, so the destructor removes both observers before the recorder
    // goes away.
    for (const char* name : {VXApplication::StateNotification::DidStart, VXApplication::StateNotification::DidStop})
      tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(
          name, nullptr, [this, name](const Ref<NSNotification>& note) {
            auto id = cast<NSString>(note->userInfo()->objectForKey("vxAppUniqueId"));
            // "?" marks a post whose userInfo has no string under "vxAppUniqueId".
            seen.push_back(std::string(name) + " " + (id ? id->UTF8String() : "?"));
          }));
  }
  ~StateRecorder() {
    for (const id& token : tokens) NSNotificationCenter::defaultCenter()->removeObserver(token);
  }
};

class RunLifecycle : public ::testing::Test {
 protected:
  // Every application made here logs into the same fonts vector, so one test can see the
  // interleaving across applications.
  Ref<VXApplication> makeApplication() {
    auto application = VXApplication::application();
    application->setCustomFontsHelper(std::make_shared<RecordingFontsHelper>(application, &fonts));
    return application;
  }
  ScopedTestFolder root_{"vx-run-lifecycle"};
  ScopedDataRoot dataRoot_{root_.path.string()};
  std::vector<std::string> fonts;  // outlives the current application, whose end unloads fonts
  CurrentApplication noApplication_;
};

TEST_F(RunLifecycle, MakingAnApplicationCurrentSwapsItsFonts) {
  auto first = makeApplication();
  auto second = makeApplication();
  VXApplication::setCurrent(first);
  // Setting the already-current application again still unloads and reloads its fonts, as the
  // second and third expected entries show.
  VXApplication::setCurrent(first);
  VXApplication::setCurrent(second);
  VXApplication::setCurrent(nullptr);
  const std::string a = first->uniqueId(), b = second->uniqueId();
  // Trace: set first gives load a; set first again gives unload a, load a; set second gives unload
  // a, load b; set nullptr gives unload b.
  EXPECT_EQ(fonts, (std::vector<std::string>{"load " + a, "unload " + a, "load " + a, "unload " + a, "load " + b,
                                             "unload " + b}));
  EXPECT_FALSE(VXApplication::current());
}

TEST_F(RunLifecycle, LoadAndStopPostTheStateAndKeepTheRunState) {
  auto application = makeApplication();
  VXApplication::setCurrent(application);
  StateRecorder recorder;
  // A new application does not run until it is loaded into a window.
  EXPECT_FALSE(application->isRunning());

  auto window = std::make_shared<UIWindow>();
  // Sending by selector name checks that loadAppInWindow: and isRunning are reachable that way,
  // not only through C++ calls.
  objc::send(application, "loadAppInWindow:", window);
  EXPECT_TRUE(objc::send<bool>(application, "isRunning"));
  ASSERT_TRUE(application->sharedAppDelegate());
  EXPECT_EQ(application->sharedAppDelegate()->uiWindow(), window);
  EXPECT_TRUE(application->singletonsHelper());
  EXPECT_FALSE(window->rootViewController());  // no launch segue: the window stays empty

  // The old helper is kept only to compare identity after the reload.
  auto firstHelper = application->singletonsHelper();
  application->loadApp(window);  // a second load replaces the helper and posts again
  EXPECT_NE(application->singletonsHelper(), firstHelper);

  application->stopRunning();
  EXPECT_FALSE(application->isRunning());
  EXPECT_FALSE(application->singletonsHelper());
  EXPECT_FALSE(application->sharedAppDelegate());
  const std::string started = std::string(VXApplication::StateNotification::DidStart) + " " + application->uniqueId();
  const std::string stopped = std::string(VXApplication::StateNotification::DidStop) + " " + application->uniqueId();
  // Two loads give two start posts; the single stop gives one stop post.
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{started, started, stopped}));

  // A null window breaks an invariant and leaves the stopped application not running.
  EXPECT_THROW(application->loadApp(nullptr), BrokenInvariant);
  EXPECT_FALSE(application->isRunning());
}

TEST_F(RunLifecycle, ResetDataEmptiesOnlyThisApplicationsDefaults) {
  auto other = makeApplication();
  auto application = makeApplication();
  VXApplication::setCurrent(other);
  // The value comes first and the key second, so "k" holds "kept" for other.
  VXUserDefaults::setString("kept", "k");
  VXApplication::setCurrent(application);
  VXUserDefaults::setString("gone", "k");
  objc::send(application, "resetData");
  // After the reset, the current application's key reads as an empty string.
  EXPECT_EQ(VXUserDefaults::getString("k"), "");
  VXApplication::setCurrent(other);
  EXPECT_EQ(VXUserDefaults::getString("k"), "kept");
  // Called while other is current, after its value was checked to survive the reset.
  VXUserDefaults::resetUserDefaults();
}

}  // namespace

}  // namespace RunLifecycleTests
