/*
 * Tests a headless host that launches an app delegate class named on a command line, runs a script
 * of commands such as tap, type, select, alert, share, wait, shake and dump against the app, and
 * answers with an exit code and text on its out and err streams. A fixture app, made of runtime
 * classes whose selectors registerFixtureClasses adds once per process, writes what happens to it
 * into the file-wide AppRecord. SetUp clears that record and the main run loop before each test,
 * and run() drives HeadlessHost::main with a script. Each test then checks the exit code, the
 * error text, the parsed dumps found through dumps and findView, and the record. The last tests
 * call HeadlessHostCommand's parsing directly, without a host.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SystemClock.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "Platform/UIKit/Host/HeadlessHost.h"
#include "Platform/UIKit/Host/HostFileSave.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "tests/FileSizeLimit.h"
#include "tests/TestFolder.h"

namespace HeadlessHostTests {

namespace fs = std::filesystem;

namespace {

// What the fixture app did, read by the tests after the host is gone.
struct AppRecord {
  std::vector<std::string> calls;       // delegate callbacks, taps, selections
  std::vector<NSUInteger> events;       // control events sent to "Buy"
  std::vector<NSUInteger> fieldEvents;  // and to the text field
  bool fieldFocused = false;
  // "?" stays only if the Delete handler never ran; otherwise it holds "yes" or "no".
  std::string alertPresentedWhenHandled = "?";
  std::string shareResult;
  int shakes = 0;
  bool tabs = false;   // the app shows a tab bar controller
  id closingObserver;  // of the app's termination, when "Doom" was tapped
};
// A global, because the selector bodies are captureless function pointers and can reach it without
// captures; SetUp and tests with several runs reset it to start from an empty record.
AppRecord record;

// A model object owning a view: answers displayName and uniqueId.
class HostFixtureModel : public NSObject {
  VX_OBJECT(HostFixtureModel, NSObject)
 public:
  // Returned by the displayName and uniqueId selectors added in registerFixtureClasses; the tests
  // name targets and find dumped views by them.
  std::string name, uniqueId;
};

// A label: shows text, takes no touches.
class HostFixtureLabel : public UIView {
  VX_OBJECT(HostFixtureLabel, UIView)
 public:
  std::string text;

 protected:
  // False, so a tap on a label does not stop at the label; the tap test expects a tap on "Buy
  // label" to reach the Buy control around it.
  bool defaultUserInteractionEnabled() const override { return false; }
};

// A control: records the events sent to it and runs onTap on touch-up-inside.
class HostFixtureControl : public UIView {
  VX_OBJECT(HostFixtureControl, UIView)
 public:
  // Appends the event mask when a vector is attached, then runs onTap only when bit 64 is in the
  // mask. For example, a tap sends 64, so 64 is recorded and onTap runs.
  void sendActionsForControlEvents(NSUInteger events) {
    if (this->events) this->events->push_back(events);
    // A bit test, not an equality test: a mask holding 64 together with other bits still runs
    // onTap.
    if ((events & 64) && onTap) onTap();
  }
  // Null by default, so only controls pointed at a record vector (Buy and the text field) log
  // their events; the vectors are globals and outlive every control.
  std::vector<NSUInteger>* events = nullptr;
  std::function<void()> onTap;
  // Read through the isEnabled selector; the "Off" control sets it false, and tapping it fails
  // with "'Off' is disabled".
  bool enabled = true;
};

// A text field: a control taking text.
class HostFixtureField : public HostFixtureControl {
  VX_OBJECT(HostFixtureField, HostFixtureControl)
 public:
  // The default placeholder is what the JSON dump of field-1 shows under "placeholder".
  std::string text, placeholder = "Your name";
};

// A list of one section of three rows whose delegate hears selections.
class HostFixtureList : public UIView {
  VX_OBJECT(HostFixtureList, UIView)
 public:
  // Returned by the delegate selector; a select command is expected to reach this object as well
  // as the list itself.
  id delegate;
};

// Has no C++ members; its one behaviour is the tableView:didSelectRowAtIndexPath: selector added
// at registration.
class HostFixtureListDelegate : public NSObject {
  VX_OBJECT(HostFixtureListDelegate, NSObject)
};

class HostFixtureScreen : public UIViewController {
  VX_OBJECT(HostFixtureScreen, UIViewController)
 public:
  // Counts shakes only; any other motion subtype is ignored.
  void motionEnded(UIEventSubtype motion) override {
    if (motion == UIEventSubtypeMotionShake) ++record.shakes;
  }
};

// The app delegate: a window with one screen (or tabs of navigation
// controllers), a label, a button with a label inside, a text field, a
// hidden view, a list, a button presenting an alert, one presenting a share
// sheet, one raising a platform exception, and a timer that changes the
// label after 30 seconds.
class HostFixtureDelegate : public NSObject {
  VX_OBJECT(HostFixtureDelegate, NSObject)
 public:
  // Records the call, then makes a window with the main screen's bounds (dumped as 390 by 844) and
  // builds the home screen. record.tabs must be set before the run: when true, home and a Settings
  // screen go into two navigation controllers under a tab bar controller; otherwise home is the
  // root. Returns true so the launch goes on.
  bool didFinishLaunching() {
    record.calls.push_back("didFinishLaunching");
    window_ = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    auto home = screen("Home", "home-1");
    build(*home);
    if (record.tabs) {
      auto first = std::make_shared<UINavigationController>();
      first->initWithRootViewController(home);
      auto second = std::make_shared<UINavigationController>();
      second->initWithRootViewController(screen("Settings", "settings-1"));
      auto tabs = std::make_shared<UITabBarController>();
      tabs->init();
      tabs->setViewControllers({first, second}, false);
      window_->setRootViewController(tabs);
    } else {
      window_->setRootViewController(home);
    }
    window_->makeKeyAndVisible();
    return true;
  }
  // Added as the "window" selector, giving the host the window whose views it dumps.
  const Ref<UIWindow>& window() const { return window_; }

 private:
  // Each screen gets a model whose name is also its title, so the dump shows the same text for
  // displayName and title, e.g. "Home" and "home-1".
  Ref<HostFixtureScreen> screen(const std::string& title, const std::string& uniqueId) {
    auto controller = std::make_shared<HostFixtureScreen>();
    controller->init();
    controller->setTitle(title);
    controller->setModelObject(model(title, uniqueId));
    return controller;
  }

  // models_ holds a strong reference to every model made, for as long as the delegate lives.
  id model(const std::string& name, const std::string& uniqueId) {
    auto model = std::make_shared<HostFixtureModel>();
    model->name = name;
    model->uniqueId = uniqueId;
    models_.push_back(model);
    return model;
  }

  template <class T>
  Ref<T> add(UIView& parent, const CGRect& frame, const std::string& name, const std::string& uniqueId) {
    auto view = UIView::viewWithFrame<T>(frame);
    view->setModelObject(model(name, uniqueId));
    parent.addSubview(view);
    return view;
  }

  void build(HostFixtureScreen& home) {
    UIView& root = *home.view();
    // Frames are relative to the parent. The buy label at (10, 10) inside Buy at (20, 200) dumps
    // at (30, 210) in window coordinates.
    add<HostFixtureLabel>(root, CGRectMake(20, 100, 200, 30), "Greeting", "label-1")->text = "Hello";
    auto timerLabel = add<HostFixtureLabel>(root, CGRectMake(20, 140, 200, 30), "Clock", "label-2");
    timerLabel->text = "Waiting";
    // A one-shot 30 second timer on the main loop; the capture keeps the label alive. "wait 29.5"
    // still shows "Waiting", and a further "wait 0.5" shows "Time's up".
    NSTimer::scheduledTimerWithTimeInterval(30, false,
                                            [timerLabel](const Ref<NSTimer>&) { timerLabel->text = "Time's up"; });

    // Buy's events go to record.events and its taps to record.calls; most tests use "tap Buy" as a
    // marker that the script went on.
    auto buy = add<HostFixtureControl>(root, CGRectMake(20, 200, 120, 44), "Buy", "buy-1");
    buy->events = &record.events;
    buy->onTap = [] { record.calls.push_back("Buy tapped"); };
    add<HostFixtureLabel>(*buy, CGRectMake(10, 10, 100, 24), "Buy label", "buy-label");

    // The text field logs its control events into record.fieldEvents, which the type test reads.
    add<HostFixtureField>(root, CGRectMake(20, 260, 300, 40), "Name", "field-1")->events = &record.fieldEvents;
    // Hidden, so "tap Secret" fails with "'Secret' is not visible", while the dump lists it with
    // hidden true.
    add<UIView>(root, CGRectMake(0, 0, 10, 10), "Secret", "secret-1")->setHidden(true);
    // Display names that clash: the hidden one comes first; "buy-1" is
    // also a unique id, which wins.
    add<HostFixtureControl>(root, CGRectMake(0, 320, 50, 20), "Twin", "twin-hidden")->setHidden(true);
    // The first visible "Twin"; the hidden one before it is skipped, so "tap Twin" records "Twin
    // tapped".
    auto twin = add<HostFixtureControl>(root, CGRectMake(60, 320, 50, 20), "Twin", "twin-shown");
    twin->onTap = [] { record.calls.push_back("Twin tapped"); };
    // Its display name equals Buy's unique id, and "tap buy-1" is expected to hit Buy, never this
    // control.
    add<HostFixtureControl>(root, CGRectMake(120, 320, 50, 20), "buy-1", "impostor")->onTap = [] {
      record.calls.push_back("impostor tapped");
    };
    // Stays in the tree and visible but answers isEnabled with false.
    auto disabled = add<HostFixtureControl>(root, CGRectMake(180, 320, 50, 20), "Off", "off-1");
    disabled->enabled = false;

    // A list of one section of three rows; rows 0 to 2 can be selected.
    auto list = add<HostFixtureList>(root, CGRectMake(0, 400, 390, 200), "Items", "list-1");
    // Owned by the delegate through listDelegate_ as well as stored in the list.
    listDelegate_ = std::make_shared<HostFixtureListDelegate>();
    list->delegate = listDelegate_;

    // A shared Ref to the screen taken from home.self(). The closures below hold it weakly: a
    // strong capture inside a button of the screen's own view would make a reference cycle.
    auto screen = std::static_pointer_cast<UIViewController>(home.self());
    WeakRef<UIViewController> weakScreen = screen;
    add<HostFixtureControl>(root, CGRectMake(20, 620, 120, 44), "Ask", "ask-1")->onTap = [weakScreen] {
      // Presents an alert with Cancel and Delete on the screen. Delete's handler notes whether the
      // screen still presents something, and the test expects "no": the alert is gone before the
      // handler runs.
      auto alert = UIAlertController::alertControllerWithTitle("Delete item?", "It cannot be undone.",
                                                               UIAlertControllerStyleAlert);
      alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, nullptr));
      alert->addAction(UIAlertAction::actionWithTitle("Delete", UIAlertActionStyleDestructive,
                                                      [weakScreen](const Ref<UIAlertAction>& action) {
                                                        auto presented = weakScreen.lock()->presentedViewController();
                                                        record.alertPresentedWhenHandled = presented ? "yes" : "no";
                                                        record.calls.push_back(action->title() + " pressed");
                                                      }));
      weakScreen.lock()->presentViewController(alert, true, nullptr);
    };
    // Presents a share sheet of a string and a URL. Its completion stores "completed " or
    // "cancelled " followed by the activity type, e.g. "completed Mail" or "cancelled " when the
    // type is empty.
    add<HostFixtureControl>(root, CGRectMake(160, 620, 120, 44), "Share", "share-1")->onTap = [weakScreen] {
      auto sheet = std::make_shared<UIActivityViewController>();
      sheet->initWithActivityItems(NSArray::arrayWithObjects({NSString::stringWithUTF8String("Look at this"),
                                                              NSURL::URLWithString("https://example.com/item")}),
                                   nullptr);
      sheet->setCompletionWithItemsHandler(
          [](const std::string& type, bool completed, const Ref<NSArray>&, const Ref<NSError>&) {
            record.shareResult = (completed ? "completed " : "cancelled ") + type;
          });
      weakScreen.lock()->presentViewController(sheet, false, nullptr);
    };
    // Sends openURL:options:completionHandler: as a runtime message to the shared application. The
    // block records whether the URL opened, and the URL shows up in the dump's openedURLs.
    add<HostFixtureControl>(root, CGRectMake(20, 680, 120, 44), "Open", "open-1")->onTap = [] {
      objc::send<void>(UIApplication::sharedApplication(),
                       "openURL:options:completionHandler:", NSURL::URLWithString("https://example.org/help?q=1"),
                       std::make_shared<NSDictionary>(), NSBlock::make([](bool opened) {
                         record.calls.push_back(opened ? "URL opened" : "URL not opened");
                       }));
    };
    // Throws a platform exception out of a tap; the test expects it logged on err with the run
    // going on and ending with 0.
    add<HostFixtureControl>(root, CGRectMake(300, 620, 60, 44), "Boom", "boom-1")->onTap = [] {
      throw NSException(NSException::InvalidArgument, "the button is broken");
    };
    // App code that fails with a plain error while the app closes.
    add<HostFixtureControl>(root, CGRectMake(300, 680, 60, 44), "Doom", "doom-1")->onTap = [] {
      record.closingObserver = NSNotificationCenter::defaultCenter()->addObserverForName(
          "UIApplicationWillTerminateNotification", nullptr,
          [](const Ref<NSNotification>&) { throw std::runtime_error("the app failed while closing"); });
    };
  }

  // window_ is reached through the "window" selector.
  Ref<UIWindow> window_;
  std::vector<id> models_;
  id listDelegate_;
};

// A delegate whose launch stops on a broken invariant.
class HostFixtureFatalDelegate : public NSObject {
  VX_OBJECT(HostFixtureFatalDelegate, NSObject)
};

// A function-local static runs the registration once per process, though SetUp calls this before
// every test.
void registerFixtureClasses() {
  static const bool done = [] {
    // Registers all nine fixture classes with the runtime, including HostFixtureFatalDelegate, so
    // the host can find them by name.
    objc::registerClasses<HostFixtureModel, HostFixtureLabel, HostFixtureControl, HostFixtureField, HostFixtureList,
                          HostFixtureListDelegate, HostFixtureScreen, HostFixtureDelegate, HostFixtureFatalDelegate>();
    ObjCClass* model = HostFixtureModel::staticClass();
    // The unary plus turns each captureless lambda into a plain function pointer taking the object
    // as its first parameter.
    model->addInstanceMethod(
        "displayName", +[](HostFixtureModel* m) { return m->name; });
    model->addInstanceMethod(
        "uniqueId", +[](HostFixtureModel* m) { return m->uniqueId; });
    HostFixtureLabel::staticClass()->addInstanceMethod(
        "text", +[](HostFixtureLabel* l) { return l->text; });
    HostFixtureLabel::staticClass()->addInstanceMethod(
        "setText:", +[](HostFixtureLabel* l, std::string text) { l->text = std::move(text); });
    ObjCClass* control = HostFixtureControl::staticClass();
    control->addInstanceMethod("sendActionsForControlEvents:", &HostFixtureControl::sendActionsForControlEvents);
    control->addInstanceMethod(
        "isEnabled", +[](HostFixtureControl* c) { return c->enabled; });
    ObjCClass* field = HostFixtureField::staticClass();
    field->addInstanceMethod(
        "text", +[](HostFixtureField* f) { return f->text; });
    field->addInstanceMethod(
        "setText:", +[](HostFixtureField* f, std::string text) { f->text = std::move(text); });
    field->addInstanceMethod(
        "insertText:", +[](HostFixtureField* f, std::string text) { f->text += text; });
    field->addInstanceMethod(
        "placeholder", +[](HostFixtureField* f) { return f->placeholder; });
    field->addInstanceMethod(
        "becomeFirstResponder", +[](HostFixtureField*) { return record.fieldFocused = true; });
    ObjCClass* list = HostFixtureList::staticClass();
    list->addInstanceMethod(
        "delegate", +[](HostFixtureList* l) { return l->delegate; });
    list->addInstanceMethod(
        "numberOfSections", +[](HostFixtureList*) -> NSInteger { return 1; });
    list->addInstanceMethod(
        "numberOfRowsInSection:", +[](HostFixtureList*, NSInteger) -> NSInteger { return 3; });
    // Records only the row of the path; the animated and scroll position arguments are ignored.
    list->addInstanceMethod(
        "selectRowAtIndexPath:animated:scrollPosition:", +[](HostFixtureList*, Ref<NSIndexPath> path, bool, NSInteger) {
          record.calls.push_back("list selected " + std::to_string(path->row()));
        });
    HostFixtureListDelegate::staticClass()->addInstanceMethod(
        "tableView:didSelectRowAtIndexPath:", +[](HostFixtureListDelegate*, id, Ref<NSIndexPath> path) {
          record.calls.push_back("delegate heard row " + std::to_string(path->row()));
        });
    ObjCClass* delegate = HostFixtureDelegate::staticClass();
    delegate->addInstanceMethod("window", &HostFixtureDelegate::window);
    delegate->addInstanceMethod(
        "application:didFinishLaunchingWithOptions:",
        +[](HostFixtureDelegate* d, id, id) { return d->didFinishLaunching(); });
    // A loop over one selector, in the same form as the lifecycle selectors below.
    for (const char* selector : {"application:willFinishLaunchingWithOptions:"}) {
      delegate->addInstanceMethod(
          selector, +[](HostFixtureDelegate*, id, id) {
            record.calls.push_back("willFinishLaunching");
            return true;
          });
    }
    // One body for four selectors, recording the selector name followed by the application's state
    // number, e.g. "applicationDidEnterBackground:2".
    for (const char* selector : {"applicationDidBecomeActive:", "applicationWillResignActive:",
                                 "applicationDidEnterBackground:", "applicationWillTerminate:"}) {
      std::string name = selector;
      // A capturing lambda, not a function pointer, because each body needs its own selector name.
      delegate->addInstanceMethod(selector, [name](HostFixtureDelegate*, id application) {
        record.calls.push_back(name + std::to_string(cast<UIApplication>(application)->applicationState()));
      });
    }
    // A launch that stops with fatalError. The test expects exit code 1 and exactly this message
    // on err.
    HostFixtureFatalDelegate::staticClass()->addInstanceMethod(
        "application:didFinishLaunchingWithOptions:", +[](HostFixtureFatalDelegate*, id, id) -> bool {
          fatalError("The app description could not be read.");
        });
    return true;
  }();
  (void)done;
}

// The exit code and the two captured streams of one host run.
struct HostRun {
  int code;
  std::string out, err;
};

class HeadlessHostTest : public ::testing::Test {
 protected:
  // Clears the record and main run loop left by an earlier test and removes leftover files. It
  // saves the data root and bundle path, because the host's options change them and TearDown puts
  // them back.
  void SetUp() override {
    registerFixtureClasses();
    record = {};
    RunLoop::main().reset();
    folder = testFolder("host");
    fs::remove_all(folder);
    savedDataRoot = NSFileManager::defaultManager()->dataRoot();
    savedBundle = NSBundle::mainBundle()->bundlePath();
  }
  // Resets the loop and puts a system clock back, because --virtual-clock runs replace the main
  // loop's clock.
  void TearDown() override {
    RunLoop::main().reset();
    RunLoop::main().setClock(std::make_shared<SystemClock>());
    NSFileManager::defaultManager()->setDataRoot(savedDataRoot);
    NSBundle::setMainBundlePath(savedBundle);
    fs::remove_all(folder);
  }

  /// Runs the fixture app on the virtual clock with the script on standard
  /// input.
  HostRun run(const std::string& script, std::vector<std::string> options = {},
              std::string_view delegateClass = "HostFixtureDelegate") {
    // Every run gets a data folder under the test folder and the virtual clock. Extra options come
    // after them.
    std::vector<std::string> argv{"app", "--data-dir", (folder / "data").string(), "--virtual-clock"};
    argv.insert(argv.end(), options.begin(), options.end());
    std::istringstream in(script);
    std::ostringstream out, err;
    // A new host on string streams. The script is read from the istringstream, and the delegate
    // class is looked up by name.
    int code = HeadlessHost(out, err).main(argv, "", delegateClass, in);
    return {code, out.str(), err.str()};
  }

  /// The JSON dumps printed, one a line.
  static std::vector<Ref<NSDictionary>> dumps(const std::string& out) {
    std::vector<Ref<NSDictionary>> result;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      auto dump = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line));
      EXPECT_TRUE(dump) << line;
      if (dump) result.push_back(dump);
    }
    return result;
  }

  fs::path folder;
  std::string savedDataRoot, savedBundle;
};

Ref<NSDictionary> dictionary(const id& object) { return cast<NSDictionary>(object); }
Ref<NSArray> array(const id& object) { return cast<NSArray>(object); }
// Returns "(none)" for a missing key or a non-string, so a comparison fails with readable text
// instead of crashing.
std::string text(const id& object) {
  auto string = cast<NSString>(object);
  return string ? string->UTF8String() : "(none)";
}
// Fragments are allowed so that scalars such as true or "Your name" serialize too. "(none)" marks
// an object that could not be written.
std::string json(const id& object) {
  return NSJSONSerialization::dataWithJSONObject(object, NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("(none)");
}

/// The view of that unique id in a dumped view tree, or none.
Ref<NSDictionary> findView(const Ref<NSDictionary>& view, const std::string& uniqueId) {
  // Depth-first and in order: the view itself, then each subview's tree, so the first match in
  // tree order wins.
  if (!view) return nullptr;
  if (text(view->objectForKey("uniqueId")) == uniqueId) return view;
  if (auto subviews = array(view->objectForKey("subviews")))
    for (const auto& subview : *subviews)
      if (auto found = findView(dictionary(subview), uniqueId)) return found;
  return nullptr;
}

// The dump's "views" entry is the window, the root of the search.
Ref<NSDictionary> dumpedView(const Ref<NSDictionary>& dump, const std::string& uniqueId) {
  return findView(dictionary(dump->objectForKey("views")), uniqueId);
}

TEST_F(HeadlessHostTest, UrlsTheAppOpensAreListedInTheDump) {
  // The first dump is taken before the tap and has an empty list; the second has the one URL. The
  // completion callback is expected to run once.
  HostRun result = run("dump --json\ntap Open\ndump --json\n");
  ASSERT_EQ(result.code, 0) << result.err;
  auto all = dumps(result.out);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(json(all[0]->objectForKey("openedURLs")), "[]");
  EXPECT_EQ(json(all[1]->objectForKey("openedURLs")), R"(["https://example.org/help?q=1"])");
  EXPECT_EQ(std::count(record.calls.begin(), record.calls.end(), "URL opened"), 1);
  // A new launch starts without them; the text dump lists them too.
  result = run("dump\ntap Open\ndump\n");
  // The text dump must put the section just before "Views:"; the next check makes sure the first
  // "Opened URLs:" in the output is this one. Its position proves the first dump's list was empty,
  // and that the new run started without the previous run's URL.
  const size_t listed = result.out.find("Opened URLs:\n  https://example.org/help?q=1\nViews:");
  ASSERT_NE(listed, std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Opened URLs:"), listed) << result.out;
}

TEST_F(HeadlessHostTest, JsonDumpShowsScreensAndViewTreeWithModelsInWindowCoordinates) {
  HostRun result = run("dump --json\n");
  ASSERT_EQ(result.code, 0) << result.err;
  auto all = dumps(result.out);
  ASSERT_EQ(all.size(), 1u);
  const auto& dump = all[0];
  // Keys come in a fixed order, which the JSON text comparison relies on.
  EXPECT_EQ(json(dump->allKeys()), R"(["screens","alerts","shareSheets","openedURLs","views"])");
  EXPECT_EQ(json(dump->objectForKey("screens")),
            R"([{"class":"HostFixtureScreen","displayName":"Home","uniqueId":"home-1","title":"Home","shown":true}])");
  auto window = dictionary(dump->objectForKey("views"));
  ASSERT_TRUE(window);
  EXPECT_EQ(text(window->objectForKey("class")), "UIWindow");
  // The window frame is the main screen's bounds, given to the window at launch.
  EXPECT_EQ(json(window->objectForKey("frame")), "[0.0,0.0,390.0,844.0]");
  // Keys in a fixed order; a view without a placeholder or value has none.
  EXPECT_EQ(json(dumpedView(dump, "label-1")),
            R"({"class":"HostFixtureLabel","modelClass":"HostFixtureModel","displayName":"Greeting",)"
            R"("uniqueId":"label-1","frame":[20.0,100.0,200.0,30.0],"hidden":false,"alpha":1.0,"text":"Hello"})");
  // A subview's frame is in window coordinates.
  EXPECT_EQ(json(dumpedView(dump, "buy-label")->objectForKey("frame")), "[30.0,210.0,100.0,24.0]");
  EXPECT_EQ(json(dumpedView(dump, "field-1")->objectForKey("placeholder")), R"("Your name")");
  EXPECT_EQ(json(dumpedView(dump, "secret-1")->objectForKey("hidden")), "true");
}

TEST_F(HeadlessHostTest, TextDumpIsReadable) {
  // A text dump taken while the alert is shown lists it before the views.
  HostRun result = run("tap Ask\ndump\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.out.find("Screens:\n  HostFixtureScreen \"Home\" #home-1 title \"Home\"\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\nAlerts:\n  title \"Delete item?\" message \"It cannot be undone.\" [Cancel] [Delete]\n"
                            "Views:\n  UIWindow (0 0; 390 844)\n"),
            std::string::npos)
      << result.out;
  // Six spaces of indent: the label sits three levels down, under window and screen view.
  EXPECT_NE(result.out.find("      HostFixtureLabel (20 100; 200 30) model HostFixtureModel \"Greeting\" "
                            "#label-1 text \"Hello\"\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("UIView (0 0; 10 10) model HostFixtureModel \"Secret\" #secret-1 hidden\n"),
            std::string::npos);
}

TEST_F(HeadlessHostTest, TapGoesFromANonInteractiveLabelToItsControl) {
  // Once through the non-interactive label inside Buy, once by Buy's unique id; each must send
  // exactly one 64 to Buy.
  HostRun result = run("tap \"Buy label\"\ntap buy-1\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(record.events, (std::vector<NSUInteger>{64, 64}));
}

TEST_F(HeadlessHostTest, TargetsPreferUniqueIdsThenTheFirstVisibleMatch) {
  // "buy-1" is Buy's unique id and another control's display name.
  HostRun result = run("tap buy-1\ntap Twin\n");
  ASSERT_EQ(result.code, 0) << result.err;
  // The whole call list: launch, active state 0, the two taps in order with no impostor tap, then
  // resign, background and terminate as the run ends.
  EXPECT_EQ(record.calls,
            (std::vector<std::string>{"willFinishLaunching", "didFinishLaunching", "applicationDidBecomeActive:0",
                                      "Buy tapped", "Twin tapped", "applicationWillResignActive:0",
                                      "applicationDidEnterBackground:2", "applicationWillTerminate:2"}));
}

TEST_F(HeadlessHostTest, FailingCommandStopsTheRunWithItsReason) {
  const struct {
    std::string command, reason;
  } cases[] = {
      {"tap Nobody", "line 2: tap Nobody: no view is named 'Nobody'"},
      {"jump", "line 2: jump: unknown command 'jump'"},
      {"alert OK", "line 2: alert OK: no alert is shown"},
      {"tap Secret", "'Secret' is not visible"},
      {"tap Greeting", "'Greeting' is not a control and lies in none"},
      {"tap Off", "'Off' is disabled"},
      {"type Greeting hi", "'Greeting' does not take text"},
      {"select Greeting 0", "'Greeting' is not a list"},
      {"select Items 3", "row 3 is out of range (section 0 has 3)"},
      {"wait soon", "SECONDS must be a number from 0, not 'soon'"},
      {"tab 0", "no tab bar is shown"},
      {"tap \"Buy", "unterminated quote"},
      {"type Name", "usage: type TARGET TEXT"},
      {"dump --xml", "usage: dump [--json]"},
      {"network maybe", "usage: network on | network off"},
  };
  for (const auto& c : cases) {
    record = {};
    // The host is also expected to skip the comment line and not count it as a failing command.
    HostRun result = run("# a comment\n" + c.command + "\ntap Buy\n");
    EXPECT_EQ(result.code, 1) << c.command;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.command << " said: " << result.err;
    EXPECT_TRUE(record.events.empty()) << c.command << ": the run went on";
  }
}

TEST_F(HeadlessHostTest, PlatformExceptionOfACommandIsLoggedAndTheAppRunsOn) {
  HostRun result = run("tap Boom\ntap Buy\n");
  // A platform exception thrown by app code is logged with its line and leaves the exit code 0,
  // and the next command still runs.
  EXPECT_EQ(result.code, 0);
  EXPECT_NE(result.err.find("line 1: uncaught exception NSInvalidArgumentException: the button is broken"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(record.events, (std::vector<NSUInteger>{64}));
}

TEST_F(HeadlessHostTest, AlertButtonDismissesTheAlertThenRunsItsHandler) {
  // A tap while an alert is up fails the run with exit code 1. Only one dump is printed, so the
  // tap after it never ran.
  HostRun result = run("tap Ask\ndump --json\ntap Buy\n");
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("an alert is shown"), std::string::npos) << result.err;
  auto all = dumps(result.out);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(json(all[0]->objectForKey("alerts")),
            R"([{"title":"Delete item?","message":"It cannot be undone.","actions":["Cancel","Delete"]}])");
  EXPECT_EQ(json(all[0]->objectForKey("screens")),
            R"([{"class":"HostFixtureScreen","displayName":"Home","uniqueId":"home-1","title":"Home","shown":true}])")
      << "alerts are not screens";

  record = {};
  // The Delete handler runs after the alert is dismissed. The dump then has no alert, so a second
  // "alert Delete" on the fourth line fails.
  result = run("tap Ask\nalert Delete\ndump --json\nalert Delete\n");
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(record.alertPresentedWhenHandled, "no");
  EXPECT_NE(std::ranges::find(record.calls, std::string("Delete pressed")), record.calls.end());
  EXPECT_EQ(json(dumps(result.out).at(0)->objectForKey("alerts")), "[]");
  EXPECT_NE(result.err.find("line 4: alert Delete: no alert is shown"), std::string::npos) << result.err;

  // An unknown button fails with a list of the buttons there are.
  result = run("tap Ask\nalert Maybe\n");
  EXPECT_NE(result.err.find("the alert has no button 'Maybe'; it has [Cancel] [Delete]"), std::string::npos)
      << result.err;
}

TEST_F(HeadlessHostTest, AnAnswerToAScreenThatIsNotOnTopSaysWhatIs) {
  const struct {
    const char* command;
    const char* missing;  // said when nothing is shown
  } cases[] = {
      {"mail send", "no mail composer is shown"},
      {"pick photo.png", "no image picker is shown"},
      {"scan code.png", "no QR scanner is shown"},
      {"cancel", "no image picker or QR scanner is shown"},
  };
  // Each answer is tried twice: with an alert on top, when it must name the alert, and on a bare
  // screen, when it must say what is missing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    HostRun covered = run(std::string("tap Ask\n") + c.command + "\n");
    EXPECT_EQ(covered.code, 1);
    EXPECT_NE(covered.err.find(std::string("line 2: ") + c.command +
                               ": an alert is shown: answer it with 'alert BUTTON' first"),
              std::string::npos)
        << covered.err;
    HostRun bare = run(std::string(c.command) + "\n");
    EXPECT_EQ(bare.code, 1);
    EXPECT_NE(bare.err.find(std::string("line 1: ") + c.command + ": " + c.missing), std::string::npos) << bare.err;
  }
}

TEST_F(HeadlessHostTest, ShareSheetIsDumpedAndAnsweredThroughAlert) {
  // "alert" also answers a share sheet. Cancel ends the first sheet; the button Mail finishes the
  // second, recorded as "completed Mail".
  HostRun result = run("tap Share\ndump --json\nalert Cancel\ntap Share\nalert Mail\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(json(dumps(result.out).at(0)->objectForKey("shareSheets")),
            R"([{"items":["Look at this","https://example.com/item"]}])");
  EXPECT_EQ(record.shareResult, "completed Mail");
}

TEST_F(HeadlessHostTest, ShareSheetSavesItsTextOrIsCancelledThroughShare) {
  const fs::path saved = folder / "saved.txt";
  // "share save PATH" writes the sheet's text, 12 bytes, and closes the sheet before the dump.
  // "share cancel" leaves an empty activity type.
  HostRun result = run("tap Share\nshare save " + saved.string() + "\ndump --json\ntap Share\nshare cancel\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(json(dumps(result.out).at(0)->objectForKey("shareSheets")), "[]");
  std::ifstream file(saved);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "Look at this");
  EXPECT_EQ(record.shareResult, "cancelled ");

  // A save records the save-to-files activity type as completed.
  EXPECT_EQ(run("tap Share\nshare save " + saved.string() + "\n").code, 0);
  EXPECT_EQ(record.shareResult, "completed UIActivityTypeSaveToFiles");
  HostRun nothing = run("share cancel\n");
  EXPECT_EQ(nothing.code, 1);
  EXPECT_NE(nothing.err.find("line 1: share cancel: no share sheet is shown"), std::string::npos) << nothing.err;
}

// A save that hits the size limit must fail with the path and "File too large" and leave the old
// text in place. No other file may stay behind in the folder.
TEST_F(HeadlessHostTest, ShareSaveOnAFullDiskLeavesTheFileAsItWasAndSaysWhy) {
  fs::create_directories(folder);
  const fs::path saved = folder / "saved.txt", shared = folder / "shared.csv";
  std::ofstream(saved) << "old";
  std::ofstream(shared) << std::string(100, 'x');
  const auto readSaved = [&] {
    std::ifstream file(saved);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  const auto folderNames = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != "data") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::string why = "cannot save to '" + saved.string() + "': File too large";

  HostRun result;
  {
    // A limit of 8 bytes is below the 12-byte text, so the save must fail.
    ScopedFileSizeLimit full(8);  // the shared text takes 12 bytes
    result = run("tap Share\nshare save " + saved.string() + "\n");
  }
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.starts_with("line 2: share save ")) << result.err;
  EXPECT_NE(result.err.find(why), std::string::npos) << result.err;
  EXPECT_EQ(readSaved(), "old");
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"saved.txt", "shared.csv"}));

  // A shared file is copied the same way.
  {
    // Copying the 100-byte file under a 64-byte limit must throw the same message.
    ScopedFileSizeLimit full(64);
    try {
      HostFileSave::copyFile(shared.string(), saved.string());
      ADD_FAILURE() << "saved past the limit";
    } catch (const std::runtime_error& error) { EXPECT_EQ(error.what(), why); }
  }
  EXPECT_EQ(readSaved(), "old");
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"saved.txt", "shared.csv"}));
  // Outside the limit the same copy succeeds and replaces the old text.
  HostFileSave::copyFile(shared.string(), saved.string());
  EXPECT_EQ(readSaved(), std::string(100, 'x'));
}

TEST_F(HeadlessHostTest, ShareSaveWritesThroughALinkAndIntoAPipe) {
  fs::create_directories(folder);
  const fs::path real = folder / "real.txt", link = folder / "link.txt", pipe = folder / "pipe";
  // The link points at a file that does not exist yet; saving through it must write the file and
  // keep the link a link.
  fs::create_symlink(real, link);
  ASSERT_EQ(run("tap Share\nshare save " + link.string() + "\n").code, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream file(real);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "Look at this");

  // A pipe (or device) is written to, not replaced.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opened for reading and writing without blocking, so the pipe has a reader while the host
  // writes, and neither open can hang.
  const int reader = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // keeps the pipe open for the save
  ASSERT_GE(reader, 0);
  EXPECT_EQ(run("tap Share\nshare save " + pipe.string() + "\n").code, 0);
  char bytes[32] = {};
  // Exactly the 12 bytes of "Look at this" come out of the pipe, and it is still a pipe
  // afterwards.
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 12);
  ::close(reader);
  EXPECT_EQ(std::string(bytes), "Look at this");
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(HeadlessHostTest, TypeReplacesTheTextAndReportsTheEdit) {
  // The quoted argument is one word with its blank. The field takes focus and ends with that text.
  HostRun result = run("type Name \"Ada Lovelace\"\ndump --json\n");
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(text(dumpedView(dumps(result.out).at(0), "field-1")->objectForKey("text")), "Ada Lovelace");
  EXPECT_TRUE(record.fieldFocused);
  // The edit sends a single event, the mask 1 << 17, to the field.
  EXPECT_EQ(record.fieldEvents, (std::vector<NSUInteger>{1 << 17}));
}

TEST_F(HeadlessHostTest, SelectTellsTheListAndItsDelegate) {
  HostRun result = run("select Items 2\nselect list-1 1 0\n");
  ASSERT_EQ(result.code, 0) << result.err;
  // Entries 3 to 6, after the three launch entries. The list hears each selection before its
  // delegate. A missing section means section 0.
  std::vector<std::string> selections(record.calls.begin() + 3, record.calls.begin() + 7);
  EXPECT_EQ(selections, (std::vector<std::string>{"list selected 2", "delegate heard row 2", "list selected 1",
                                                  "delegate heard row 1"}));
}

TEST_F(HeadlessHostTest, WaitOnTheVirtualClockFiresTimersWithoutSleeping) {
  // The last wait spans a year: a host that slept through its waits would
  // never end. The watchdog only ends such a run, long after any machine,
  // however busy, has ended one that does not sleep.
  std::mutex mutex;
  std::condition_variable ended;
  bool over = false;
  // Waits up to ten minutes for the run to end, and ends the whole process if it does not. An
  // assertion cannot stop a run that never returns.
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (ended.wait_for(lock, std::chrono::minutes(10), [&] { return over; })) return;
    std::fputs("The host slept through a wait on the virtual clock\n", stderr);
    std::_Exit(1);
  });
  constexpr double Year = 365 * 86400.0;
  // The first two waits land just before and exactly on the 30 second timer; the last moves the
  // clock a year.
  HostRun result = run("wait 29.5\ndump --json\nwait 0.5\ndump --json\nwait " + std::to_string(Year) + "\n");
  {
    std::lock_guard lock(mutex);
    over = true;
  }
  ended.notify_all();
  watchdog.join();
  ASSERT_EQ(result.code, 0) << result.err;
  auto all = dumps(result.out);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(text(dumpedView(all[0], "label-2")->objectForKey("text")), "Waiting");
  EXPECT_EQ(text(dumpedView(all[1], "label-2")->objectForKey("text")), "Time's up");
  // The virtual clock moved by the sum of the waits, 29.5 + 0.5 + Year, without sleeping.
  EXPECT_DOUBLE_EQ(RunLoop::main().now(), 30 + Year);
}

TEST_F(HeadlessHostTest, AnOutcomePostedBeforeTheHostWaitedForItsThreadRunsBeforeTheNextCommand) {
  // A library's thread, started by a tap, that ended before the host waited
  // for it: its wait finds nothing running, and its outcome is on the main
  // queue already.
  static std::atomic<bool> armed = false;
  // The settle hook stays in place for the whole process, so it is added once. armed lets it act
  // only once, right after "Buy tapped" in this test.
  static const bool added = [] {
    HeadlessHostExtensions::addSettle([] {
      if (!armed || record.calls.empty() || record.calls.back() != "Buy tapped") return false;
      armed = false;
      // Posts from another thread and joins it before returning, so the outcome is queued before
      // the host next looks.
      std::thread([] { RunLoop::main().post([] { record.calls.push_back("outcome"); }); }).join();
      return false;
    });
    return true;
  }();
  (void)added;
  armed = true;
  HostRun result = run("tap Buy\ntap Twin\n");
  ASSERT_EQ(result.code, 0) << result.err;
  const auto tapped = std::ranges::find(record.calls, "Buy tapped");
  ASSERT_LE(tapped + 3, record.calls.end());
  // The posted outcome must run after the tap and before the next command.
  EXPECT_EQ(std::vector<std::string>(tapped, tapped + 3),
            (std::vector<std::string>{"Buy tapped", "outcome", "Twin tapped"}));
}

TEST_F(HeadlessHostTest, WorkThatPostsWorkRunsToItsEndBeforeTheNextCommandOrForABoundedNumberOfTurns) {
  // A tap's work posts a step, and each step the next: a chain of fifty
  // ends before the next command; one that seems endless goes on a bounded
  // number of steps after each command.
  static int chain = 0, steps = 0;  // chain: the steps to take
  // Each step counts itself and posts the next until steps reaches chain, then records the chain's
  // end.
  static std::function<void()> step = [] {
    ++steps;
    if (steps < chain) return DispatchQueue::main().async(step);
    record.calls.push_back("chain ended");
  };
  static const bool added = [] {
    // Starts the chain after "Buy tapped" when a chain length is set. chain back at 0 keeps the
    // hook inert for later tests.
    HeadlessHostExtensions::addSettle([] {
      if (chain == 0 || record.calls.empty() || record.calls.back() != "Buy tapped") return false;
      DispatchQueue::main().async(step);
      record.calls.push_back("chain started");
      return false;
    });
    return true;
  }();
  (void)added;
  chain = 50;
  steps = 0;
  // Fifty steps must all run before "tap Twin", and the host must print nothing on err.
  HostRun result = run("tap Buy\ntap Twin\n");
  ASSERT_EQ(result.code, 0) << result.err;
  const auto tapped = std::ranges::find(record.calls, "Buy tapped");
  ASSERT_LE(tapped + 4, record.calls.end());
  EXPECT_EQ(std::vector<std::string>(tapped, tapped + 4),
            (std::vector<std::string>{"Buy tapped", "chain started", "chain ended", "Twin tapped"}));
  EXPECT_EQ(result.err, "");

  record = {};
  // A million steps is more than the host runs before each next command. chain is reset right
  // after so the hook stays off for other tests.
  chain = 1'000'000;
  steps = 0;
  result = run("tap Buy\ntap Twin\ndump\n");
  chain = 0;
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_NE(std::ranges::find(record.calls, "Twin tapped"), record.calls.end());
  EXPECT_EQ(std::ranges::count(record.calls, "chain ended"), 0);
  // The run goes on and dumps, the chain never ends, yet more than fifty steps ran.
  EXPECT_GT(steps, 50);
  // Said once.
  const std::string told = "host: the app's work keeps posting work (to the main queue, the workers or the network)";
  EXPECT_NE(result.err.find(told), std::string::npos) << result.err;
  // Searching again after the first match finds nothing, so the warning was printed once.
  EXPECT_EQ(result.err.find(told, result.err.find(told) + 1), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("Greeting"), std::string::npos);
}

TEST_F(HeadlessHostTest, WithoutTheVirtualClockTheLoopRunsOnTheSystemClock) {
  // No --virtual-clock here. "wait 0" then takes no time, and the main loop's clock must be a
  // system clock.
  std::vector<std::string> argv{"app", "--data-dir", (folder / "data").string()};
  std::istringstream in("wait 0\ntap Buy\n");
  std::ostringstream out, err;
  EXPECT_EQ(HeadlessHost(out, err).main(argv, "", "HostFixtureDelegate", in), 0) << err.str();
  EXPECT_TRUE(std::dynamic_pointer_cast<SystemClock>(RunLoop::main().clock()));
  EXPECT_EQ(record.events, (std::vector<NSUInteger>{64}));
}

TEST_F(HeadlessHostTest, TabsNavigationStacksAndShake) {
  record.tabs = true;
  // "tab 1" picks the second tab and "tab 2" is past the last of two, failing on the fifth line.
  // The two dumps come before that failure.
  HostRun result = run("dump --json\ntab 1\ndump --json\nshake\ntab 2\n");
  EXPECT_EQ(result.code, 1);
  auto all = dumps(result.out);
  ASSERT_EQ(all.size(), 2u);
  const auto classesAndIds = [](const Ref<NSDictionary>& dump) {
    std::vector<std::string> result;
    for (const auto& screen : *array(dump->objectForKey("screens")))
      result.push_back(text(dictionary(screen)->objectForKey("class")) + " " +
                       text(dictionary(screen)->objectForKey("uniqueId")));
    return result;
  };
  // Screens are listed from the tab bar controller down to the top screen of the chosen tab.
  EXPECT_EQ(classesAndIds(all[0]),
            (std::vector<std::string>{"UITabBarController (none)", "UINavigationController (none)",
                                      "HostFixtureScreen home-1"}));
  EXPECT_EQ(classesAndIds(all[1]),
            (std::vector<std::string>{"UITabBarController (none)", "UINavigationController (none)",
                                      "HostFixtureScreen settings-1"}));
  EXPECT_EQ(record.shakes, 1);
  EXPECT_NE(result.err.find("line 5: tab 2: tab 2 is out of range (2 tabs)"), std::string::npos) << result.err;
}

TEST_F(HeadlessHostTest, QuitEndsTheScriptAndTheApp) {
  // quit ends the script, so "tap Buy" never runs, yet the app still gets its termination
  // callback.
  HostRun result = run("quit\ntap Buy\n");
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(record.events.empty());
  EXPECT_EQ(record.calls.back(), "applicationWillTerminate:2");
}

TEST_F(HeadlessHostTest, AppCodeFailingAtTheEndOfTheRunEndsItWithItsReason) {
  // Both scripts must end with code 1 and report the closing error, whether or not a command
  // failed first. Each observer is removed after its run so it cannot throw in a later run.
  for (const std::string script : {"tap Doom\n", "tap Doom\ntap Nobody\n"}) {
    HostRun result = run(script);
    NSNotificationCenter::defaultCenter()->removeObserver(record.closingObserver);
    EXPECT_EQ(result.code, 1) << script;
    EXPECT_NE(result.err.find("termination: the app failed while closing"), std::string::npos) << result.err;
  }
}

TEST_F(HeadlessHostTest, BrokenInvariantInLaunchEndsTheRunWithItsMessage) {
  // The fatal error is the only output, and nothing is dumped.
  HostRun result = run("dump\n", {}, "HostFixtureFatalDelegate");
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "Fatal error: The app description could not be read.\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(HeadlessHostTest, UnknownDelegateClassFailsTheLaunch) {
  // An empty script still fails, because no class of that name is registered.
  HostRun result = run("", {}, "NoSuchDelegate");
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(result.err.find("no application delegate class named 'NoSuchDelegate'"), std::string::npos);
}

TEST_F(HeadlessHostTest, OptionsSetTheFoldersAndTheScript) {
  fs::create_directories(folder / "bundle");
  std::ofstream(folder / "script.txt") << "tap Buy\n";
  // The script file's "tap Buy" runs instead of the standard-input "tap Nobody", which would fail.
  // The bundle path is set from --bundle, and the data folder is created.
  HostRun result =
      run("tap Nobody\n", {"--bundle", (folder / "bundle").string(), "--script", (folder / "script.txt").string()});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(record.events, (std::vector<NSUInteger>{64}));
  EXPECT_EQ(NSBundle::mainBundle()->bundlePath(), (folder / "bundle").string());
  EXPECT_EQ(NSFileManager::defaultManager()->dataRoot(), (folder / "data").string());
  EXPECT_TRUE(fs::is_directory(folder / "data"));
}

TEST_F(HeadlessHostTest, BadOptionsExitWithUsageStatusAndHelpExplains) {
  const struct {
    std::vector<std::string> options;
    std::string reason;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--script"}, "option --script needs a value"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--bundle", "/no/such/folder"}, "no folder at --bundle '/no/such/folder'"},
      {{"--script", "/no/such/script"}, "cannot read the script '/no/such/script'"},
  };
  for (const auto& c : cases) {
    // Bad options exit with code 2 and reason, before any launch callback is recorded.
    HostRun result = run("", c.options);
    EXPECT_EQ(result.code, 2) << c.reason;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_TRUE(record.calls.empty()) << "no launch with bad options";
  }
  // --help prints the usage on out, exits with 0 and does not launch the app.
  HostRun help = run("", {"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* part :
       {"--script FILE", "--bundle DIR", "--data-dir DIR", "--virtual-clock", "tap TARGET", "type TARGET TEXT",
        "select TARGET ROW [SECTION]", "alert BUTTON", "wait SECONDS", "--offline", "network off", "network on",
        "dump --json", "Targets:", "\"screens\"", "Exit status"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  EXPECT_TRUE(record.calls.empty());
}

TEST(HeadlessHostCommandTest, SplitsWordsWithQuotes) {
  // Quotes join words. Escaped quotes stay in a word, an empty pair gives an empty argument, and
  // the trailing carriage return is dropped. description quotes the words again as needed.
  auto command = HeadlessHostCommand::parse("  type \"Full name\" \"Ada \\\"the first\\\"\" \"\"\r");
  EXPECT_EQ(command.name, "type");
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"Full name", "Ada \"the first\"", ""}));
  EXPECT_EQ(command.description(), R"(type "Full name" "Ada \"the first\"" "")");
  // A comment line or a line of blanks is an empty command.
  EXPECT_TRUE(HeadlessHostCommand::parse("   # tap Buy").isEmpty());
  EXPECT_TRUE(HeadlessHostCommand::parse(" \t ").isEmpty());
}

TEST(HeadlessHostCommandTest, TheRestOfALineIsTakenAsWrittenAfterItsWordsQuotedOrNot) {
  struct Case {
    const char* line;
    // restAfter(n) gives the text after the name and n arguments, as written. Leading and trailing
    // blanks and the carriage return are trimmed; nothing left gives "".
    size_t words;  // arguments before the rest
    const char* rest;
  };
  const Case cases[] = {
      {"backend set /a {\"v\": 1}", 2, "{\"v\": 1}"},
      {"backend set \"data/a b\" {\"v\": 1}", 2, "{\"v\": 1}"},
      {"backend set \"data/\\\"a b\" \t {\"k\": \"x  y\"} \t\r", 2, "{\"k\": \"x  y\"}"},
      {"backend set /a \"text\"", 2, "\"text\""},
      {"  push   receive {\"aps\": {}}", 1, "{\"aps\": {}}"},
      {"backend call f", 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HeadlessHostCommand::parse(c.line).restAfter(c.words), c.rest) << c.line;
}

TEST(HeadlessHostCommandTest, ADescriptionMasksSecretsAndCutsLongArguments) {
  // As the cases show, this secret masks arguments 1 and 2 with *** only when argument 0 is
  // "reset". An empty first string applies to any command.
  const std::vector<HeadlessHostCommand::Secret> secrets{{"reset", {1, 2}}};
  const std::string longText(100, 'a'), shown(40, 'a');
  struct Case {
    std::string line;
    std::string described;
  };
  const Case cases[] = {
      {"auth reset 123456 \"pass word\"", "auth reset *** ***"},
      {"auth reset", "auth reset"},
      {"auth other 123456 word", "auth other 123456 word"},
      // As typed: the quotes and blanks of a JSON argument stay, so that its
      // LINE:COLUMN points into the text shown.
      {" backend set  /a {\"v\":  \"x y\", \"w\": 1} \r", "backend set  /a {\"v\":  \"x y\", \"w\": 1}"},
      {"backend set /a " + longText, "backend set /a " + shown + "...(100 bytes)"},
      // Cut before a whole character: the 41st byte is the second of "é".
      {"x " + std::string(39, 'b') + "\u00e9" + longText, "x " + std::string(39, 'b') + "...(141 bytes)"},
      // A long quoted argument keeps its quotes on the part shown.
      {"type Notes \"" + std::string(41, ' ') + longText + "\"",
       "type Notes \"" + std::string(40, ' ') + "\"...(141 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(HeadlessHostCommand::parse(c.line).description(secrets), c.described) << c.line;
  // A secret of every form.
  EXPECT_EQ(HeadlessHostCommand::parse("login ada s3cret").description({{"", {1}}}), "login ada ***");
  // A line that cannot be split shows its first word only.
  EXPECT_EQ(HeadlessHostCommand::describeUnparsed("  auth reset \"123456 secret"), "auth ...");
  // One long word is cut like an argument: 40 bytes, then "...(100 bytes)".
  EXPECT_EQ(HeadlessHostCommand::describeUnparsed(longText), shown + "...(100 bytes)");
}

}  // namespace

}  // namespace HeadlessHostTests
