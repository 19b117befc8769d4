// A user function that calls another and leaves out a required argument:
// the argument takes its class's default. Only a plain initialiser that
// makes a usable object gives one; a class that answers none, withholds it
// or keeps it as a stop is made only with arguments, so the call runs with
// the null object in its place instead of an object made half-way or a
// stopped launch.
//
// tests/fixtures/required_argument.json: at load, the screen's viewDidLoad
// calls relay with a text, and relay calls show with no argument; show's
// one argument, of class ARGUMENT_CLASS, may not be nil, and show writes
// into the label "Result" whether the argument it got equals the null
// object (a reference to its caller's first argument would read relay's
// text). A class the app does not know ends the launch, so no row passes
// by naming none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace RequiredArgumentsEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// Runs the fixture with show's argument of class `className`, then dumps;
/// `backend`: the app has a backend, so the backend's classes are known.
AppRun runWithArgumentOf(const std::string& className, bool backend) {
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "required_argument.json");
  std::ostringstream text;
  text << file.rdbuf();
  std::string description = text.str();
  const std::string placeholder = "ARGUMENT_CLASS";
  const size_t at = description.find(placeholder);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the fixture names no ARGUMENT_CLASS";
    return {};
  }
  description.replace(at, placeholder.size(), className);
  if (backend) {
    const std::string info = "\"applicationInfoHelper\": {";
    // The configuration: a property list naming the project "required", in base64.
    description.insert(description.find(info) + info.size(),
                       "\"firebaseConfigData\": \"PHBsaXN0PjxkaWN0PjxrZXk+UFJPSkVDVF9JRDwva2V5PjxzdHJpbmc+cmVxdWlyZW"
                       "Q8L3N0cmluZz48L2RpY3Q+PC9wbGlzdD4=\",");
  }

  const fs::path folder = testFolder("zendry-required-argument");
  const fs::path bundle = folder.string() + "-bundle";
  fs::remove_all(bundle);
  fs::create_directories(bundle / "VXApplication.bundle");
  std::ofstream(bundle / "VXApplication.bundle" / "app.json") << description;
  AppRun app = AppRun::run(folder, bundle, "dump --json\n");
  fs::remove_all(bundle);
  fs::remove_all(folder);
  return app;
}

}  // namespace

TEST(RequiredArguments, AClassMadeOnlyWithArgumentsIsLeftOutAsTheNullObject) {
  struct Case {
    const char* className;
    const char* isNull;  // the label's text: whether show got the null object
    bool backend = false;
  };
  for (const Case& c : {
           // Classes made only with arguments.
           Case{"VXVariable", "1"},
           Case{"VXTag", "1"},
           Case{"VXFunction", "1"},
           Case{"VXFunctionInterface", "1"},
           Case{"VXImageAsset", "1"},
           Case{"VXFCore.VXObjectPlaceholder", "1"},
           Case{"VXSize", "1"},
           Case{"VXMethod", "1"},
           Case{"VXMethodInvocation", "1"},
           Case{"VXFunctionInvocation", "1"},
           Case{"VXEvaluatedFunctionInvocationParameters", "1"},
           Case{"CustomFontsHelper", "1"},
           Case{"VXTagsManager", "1"},
           Case{"VXFCore.VXAppDelegate", "1"},
           Case{"EventActionParameter", "1"},
           Case{"EventActionMethodInvocation", "1"},
           Case{"EventActionSeguePerform", "1"},
           Case{"HandleDataRequestHelper", "1"},
           Case{"VXAPI", "1"},
           Case{"VXAPICall", "1"},
           Case{"VXAPIResponse", "1"},
           Case{"VXAPIServer", "1"},
           Case{"VXSegue", "1"},
           Case{"VXCell", "1"},
           Case{"VXFCore.TableViewAutomatedArrayDatasource", "1"},
           Case{"VXFCore.ArchivedMergedVXObjectsIndexer", "1"},
           Case{"UIImagePickerControllerBlocksDelegate", "1"},
           Case{"VXFCore.VXLayoutConstraint", "1"},
           Case{"VXFCore.KeyboardShowHelper", "1"},
           Case{"VXFBackend.BackendPushNotificationSendHelper", "1", true},
           Case{"VXFBackend.BackendFunctionsCallHelper", "1", true},
           // Classes that answer no plain initialiser at all.
           Case{"VXFCore.SelectParameterTypeDTO", "1"},
           Case{"VXConditionalInvocation", "1"},
           Case{"VXFunctionParameter", "1"},
           Case{"VXBackendRecordReference", "1", true},
           Case{"VXFBackend.BackendRecordsManager.SearchInfo.Range", "1", true},
           // Classes whose plain initialiser is a stop.
           Case{"VXFBackend.VXBackendRecord", "1", true},
           Case{"VXView", "1"},
           Case{"VXLabel", "1"},
           Case{"VXWebView", "1"},
           Case{"VXFCore.VXNavigationController", "1"},
           Case{"VXTabBarController", "1"},
           Case{"UIFunctionsObserverViewController", "1"},
           Case{"VXLocationCoordinate2D", "1"},
           Case{"VXFPlugins.VXTimer", "1"},
           Case{"VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel", "1"},
           // Values whose plain initialiser makes nothing usable.
           Case{"NSNumber", "1"},
           Case{"NSURL", "1"},
           Case{"NSUUID", "1"},
           Case{"UIImage", "1"},
           Case{"UIView", "1"},
           // A class with a plain initialiser gets a new instance.
           Case{"NSDateOnly", "0"},
           Case{"VXTabBarItem", "0"},
           // The collections get the empty one, a date the current one.
           Case{"NSMutableArray", "0"},
           Case{"NSArray", "0"},
           Case{"NSMutableDictionary", "0"},
           Case{"NSDictionary", "0"},
           Case{"NSData", "0"},
           Case{"NSDate", "0"},
           // Classes of class methods only: an instance that holds nothing.
           Case{"VXFPlugins.VPLContacts", "0"},
           Case{"VPLQRCodeReader", "0"},
           Case{"VXFBackend.BackendAnalyticsHelper", "0", true},
           Case{"VXFCore.ApplicationsManagerPath", "0"},
           Case{"EventActionParameterBlockMethodArgumentHandleValueHelper", "0"},
       }) {
    SCOPED_TRACE(c.className);
    const AppRun app = runWithArgumentOf(c.className, c.backend);
    EXPECT_EQ(app.status, 0) << app.err;
    EXPECT_EQ(app.signal, 0);
    const auto dumps = app.dumps();
    EXPECT_EQ(dumps.size(), 1u) << app.out << app.err;
    if (!dumps.empty()) { EXPECT_EQ(Dump::textOf(*dumps[0], "Result"), c.isNull); }
  }
}

// tests/fixtures/apps/required-list: at load, the screen's viewDidLoad calls
// collect twice with no argument; collect's one argument, a list that may
// not be nil, gets "first" and "second" added, and the label "Count" shows
// how many it holds. Each call has a new empty list of its own, so the
// count is 2 after both (4 with one list shared, and "unset" with the null
// object, whose addObject: stops the run).
TEST(RequiredArguments, ALeftOutListIsANewEmptyListTheFunctionAddsTo) {
  const AppRun app = AppRun::run(testFolder("zendry-required-list"), AppRun::fixture("required-list"), "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out << app.err;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Count"), "2");
  EXPECT_EQ(occurrences(app.err, "uncaught exception"), 0u) << app.err;
}

}  // namespace RequiredArgumentsEndToEndTests
