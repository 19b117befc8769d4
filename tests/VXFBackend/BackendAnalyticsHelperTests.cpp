// The analytics helper's described methods, called as the interpreter calls
// them: each logs one event in the live mode, with its parameters, and
// nothing at all otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace BackendAnalyticsHelperTests {

namespace fs = std::filesystem;

namespace {

using Helper = BackendAnalyticsHelper;
using Mode = BackendAnalyticsHelper::SandboxMode;

// Wraps a C string as the runtime's string object, so the argument lists of the calls below stay
// short.
id text(const char* value) { return NSString::stringWithUTF8String(value); }

// The members are made in the order declared: the folder first, then the data root pointing into
// it, then the manual main loop, then the analytics mode set to none. They go in reverse order, so
// the mode and the data root are back before the folder is removed.
class BackendAnalytics : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"backend-analytics-helper"};
  ScopedDataRoot root{folder.path.string()};
  ManualMainLoop loop;
  // Starts each test with no mode, whatever an earlier test left, and puts back the mode it found
  // when the fixture goes. The tests then choose their modes through the setter.
  ScopedSetting<std::optional<Mode>> mode{&Helper::sandboxMode, &Helper::setSandboxMode, std::nullopt};

  /// Calls the described method `builder` on the class with the arguments,
  /// as a user function's statement does.
  static void call(const char* builder, std::vector<id> arguments) {
    // The method is looked up by its builder name, not its selector, and invoked on the class
    // object, as class methods are. What it returns is dropped, since the described methods return
    // nothing.
    VXMethodInvocation::methodInvocationWithObject(ClassObjects::classObject(Helper::staticClass()),
                                                   describedMethod(Helper::staticClass(), builder),
                                                   std::move(arguments))
        ->invokeAndGetReturnedObject();
  }

  /// Each event written, as "name parameters-as-JSON".
  static std::vector<std::string> events() {
    std::vector<std::string> lines;
    // A missing events file opens as a failed stream, so getline reads nothing and the result is
    // empty rather than an error.
    std::ifstream file(FIRAnalytics::eventsFilePath());
    for (std::string line; std::getline(file, line);) {
      // Each line must hold one JSON object; any other line fails the test and is left out of the
      // result.
      auto event = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(line)));
      EXPECT_TRUE(event) << line;
      if (!event) continue;
      id parameters = event->objectForKey("parameters");
      // Parameters stored as JSON null read as "null"; others are written back as compact JSON, or
      // "?" if they cannot be. For example, name "text" with parameters {k: v} gives the line text
      // {"k":"v"}.
      lines.push_back(event->objectForKey("name")->description() + " " +
                      (NSNull::isNull(parameters) ? std::string("null")
                                                  : NSJSONSerialization::dataWithJSONObject(parameters).value_or("?")));
    }
    return lines;
  }
};

}  // namespace

TEST_F(BackendAnalytics, TheSixDescribedMethods) {
  struct Entry {
    const char* selector;
    const char* display;
    std::vector<std::string> names;
    std::vector<VXMethodArgumentType> types;
    // Only object arguments have a class here, so the boolean entry lists two classes for its
    // three arguments.
    std::vector<ObjCClass*> classes;  // of the object arguments, in order
  };
  ObjCClass* string = NSString::staticClass();
  const auto o = VXMethodArgumentTypeObject;
  const Entry expected[] = {
      {"logEventWith:", "Log Event With Name", {"Event Name"}, {o}, {string}},
      {"logEventAndStringParameterWith:parameterKey:parameterValue:",
       "Log Event With Name",
       {"Event Name", "Parameter Key", "Parameter Value"},
       {o, o, o},
       {string, string, string}},
      {"logEventWithTwoStringParametersWith:parameterKey1:parameterValue1:parameterKey2:parameterValue2:",
       "Log Event With Two Text Parameters And Name",
       {"Event Name", "First Parameter Key", "First Parameter Value", "Second Parameter Key", "Second Parameter Value"},
       {o, o, o, o, o},
       {string, string, string, string, string}},
      {"logEventAndNumberParameterWith:parameterKey:parameterValue:",
       "Log Event With Name",
       {"Event Name", "Parameter Key", "Parameter Value"},
       {o, o, o},
       {string, string, NSNumber::staticClass()}},
      {"logEventAndBooleanParameterWith:parameterKey:parameterValue:",
       "Log Event With Name",
       {"Event Name", "Parameter Key", "Parameter Value"},
       {o, o, VXMethodArgumentTypeBool},
       {string, string}},
      {"logEventAndDictionaryParametersWith:parameters:",
       "Log Event With Name",
       {"Event Name", "Parameters"},
       {o, o},
       {string, NSDictionary::staticClass()}},
  };
  auto methods = AvailableMethodsProtocol::availableMethods(Helper::staticClass());
  // Asserted rather than expected, so the loop below never indexes past the table; the methods
  // must also come in the table's order.
  ASSERT_EQ(methods.size(), std::size(expected));
  for (size_t i = 0; i < methods.size(); ++i) {
    const Ref<VXMethod>& method = methods[i];
    const Entry& entry = expected[i];
    SCOPED_TRACE(entry.selector);
    EXPECT_EQ(method->selector(), entry.selector);
    // The identifier joins the class's module-qualified name and the selector with a bar.
    EXPECT_EQ(method->methodUniqueIdentifier(), std::string("VXFBackend.BackendAnalyticsHelper|") + entry.selector);
    EXPECT_EQ(method->customDisplaySelector(), entry.display);
    EXPECT_TRUE(method->isClassMethod());
    EXPECT_EQ(method->objectClass(), Helper::staticClass());
    EXPECT_FALSE(method->returnMethodArgument());
    const auto& arguments = method->methodArgumentsArray();
    ASSERT_EQ(arguments.size(), entry.names.size());
    size_t object = 0;
    for (size_t a = 0; a < arguments.size(); ++a) {
      EXPECT_EQ(arguments[a]->name(), entry.names[a]);
      EXPECT_EQ(arguments[a]->type(), entry.types[a]) << a;
      EXPECT_FALSE(arguments[a]->canBeNil()) << a;
      // object counts object arguments only: for the boolean method, arguments 0 and 1 take
      // classes 0 and 1, and argument 2, a boolean, takes none.
      if (entry.types[a] == o) { EXPECT_EQ(arguments[a]->argumentClass(), entry.classes[object++]) << a; }
    }
  }
}

TEST_F(BackendAnalytics, EveryMethodLogsItsEventInTheLiveModeOnly) {
  // The first list holds the values and the second the keys: here 1 maps to "one" and "s" maps to
  // "t", so one key is not text.
  auto numberKeyed =
      NSDictionary::dictionaryWithObjectsForKeys({text("one"), text("t")}, {NSNumber::numberWithInteger(1), text("s")});
  auto textKeyed = NSDictionary::dictionaryWithObjectsForKeys({NSNumber::numberWithInteger(3), text("z")},
                                                              {text("count"), text("y")});
  // Nine calls across the six methods: the two-text method once with a repeated key, the boolean
  // method with each value, and the dictionary method with text keys and with a number key.
  const auto callAll = [&] {
    call("method_logEventWith", {text("plain")});
    call("method_logEventAndStringParameterWith", {text("text"), text("k"), text("v")});
    call("method_logEventWithTwoStringParametersWith", {text("two"), text("a"), text("1"), text("b"), text("2")});
    call("method_logEventWithTwoStringParametersWith",
         {text("same"), text("k"), text("first"), text("k"), text("second")});
    call("method_logEventAndNumberParameterWith", {text("number"), text("n"), NSNumber::numberWithDouble(2.5)});
    call("method_logEventAndBooleanParameterWith",
         {text("boolean"), text("flag"), BooleanNumber::numberWithBool(true)});
    call("method_logEventAndBooleanParameterWith", {text("off"), text("flag"), BooleanNumber::numberWithBool(false)});
    call("method_logEventAndDictionaryParametersWith", {text("dictionary"), textKeyed});
    call("method_logEventAndDictionaryParametersWith", {text("numberKey"), numberKeyed});
  };

  // No mode and the development mode must both drop every event. The fresh test folder had no
  // events file, so its absence shows nothing was written.
  for (std::optional<Mode> dropping : {std::optional<Mode>(), std::optional<Mode>(Mode::vexluneStudio_dev)}) {
    Helper::setSandboxMode(dropping);
    callAll();
    EXPECT_FALSE(fs::exists(FIRAnalytics::eventsFilePath())) << (dropping ? "development" : "unset");
  }

  Helper::setSandboxMode(Mode::vexlunePlayer_live);
  callAll();
  // Events keep the call order. A repeated key keeps its later value (same), and numbers and
  // booleans stay JSON numbers and booleans. An event without parameters and a dictionary with a
  // number key both log null parameters.
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "plain null",
                          R"(text {"k":"v"})",
                          R"(two {"a":"1","b":"2"})",
                          R"(same {"k":"second"})",
                          R"(number {"n":2.5})",
                          R"(boolean {"flag":true})",
                          R"(off {"flag":false})",
                          R"(dictionary {"count":3,"y":"z"})",
                          "numberKey null",
                      }));
}

}  // namespace BackendAnalyticsHelperTests
