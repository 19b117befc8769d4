// The cloud-function call helper against small shell-script functions in
// the project's functions folder on the embedded backend: the call data
// taken from a model, the answers mapped to the blocks and the result
// model, the described method, and the user model id the user manager
// submits.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendFunctionsCallHelperTests {

namespace fs = std::filesystem;

namespace {

using Helper = BackendFunctionsCallHelper;
// Project name for the fixture's application; the scripts go in this project's functions folder,
// while the last test writes to a second project so its calls can be told apart.
constexpr const char* Project = "fn-helper";

// Reads a whole file as bytes; a file that does not exist gives an empty string, which lets
// dataSent report "" for a function that never ran.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A model with variables of the given names and classes, holding no values.
Ref<VXModel> modelWith(std::initializer_list<std::pair<std::string, ObjCClass*>> variables) {
  // Each variable gets a class but no value, so it stays out of the call data until a test sets
  // one.
  auto model = VXModel::model();
  for (const auto& [name, cls] : variables) {
    auto variable = VXVariable::variableWithClass(cls);
    variable->setDisplayName(name);
    model->setVariable(variable);
  }
  return model;
}

std::string valueText(const Ref<VXModel>& model, const std::string& name) {
  id value = model->getVariableWithName(name)->value();
  return value ? value->description() : "<none>";
}

/// Which block ran, and with what.
struct Outcome {
  int successes = 0;
  int errors = 0;
  std::optional<std::string> message;
  std::string text() const {
    if (successes + errors != 1) return "blocks run: " + std::to_string(successes + errors);
    return successes ? "success" : "error: " + message.value_or("<none>");
  }
};

class FunctionsCallHelperTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // The folder must exist before writeFunction writes into it, and the application is made current
  // because the described class method resolves its helper through the current application.
  FunctionsCallHelperTest() {
    fs::create_directories(functionsFolder());
    VXApplication::setCurrent(app);
  }
  ~FunctionsCallHelperTest() override {
    // Stops any script still running so none outlives the test's folder, then clears the current
    // application so the next test does not see this one.
    FunctionRunner::stopAll();
    VXApplication::setCurrent(nullptr);
  }

  fs::path functionsFolder() const {
    // A per-project folder under the fixture's Backend directory; the runner looks for an
    // executable named like the called function here.
    return FunctionRunner::functionsFolder((folder.path / "Backend").string(), Project);
  }

  /// A function that keeps its input in "<name>.input" and answers `result`.
  void writeFunction(const std::string& name, const std::string& result) const {
    const fs::path file = functionsFolder() / name;
    // The script copies its stdin, the request body, to "<name>.input" in its working directory,
    // which dataSent reads from the functions folder, then prints {"result": <result>}. The quoted
    // 'ANSWER' delimiter keeps the shell from expanding anything in `result`.
    std::ofstream(file) << "#!/bin/sh\ncat > " << name << ".input\ncat <<'ANSWER'\n{\"result\": " << result
                        << "}\nANSWER\n";
    // Makes the script executable so the runner can execute it.
    fs::permissions(file, fs::perms(0755));
  }
  /// The data the function was called with, as JSON text; "" when it did not run.
  std::string dataSent(const std::string& name) const {
    const std::string input = fileText(functionsFolder() / (name + ".input"));
    // The body is expected as {"data":<value>,"context":...}; the slice runs from offset 8, the
    // length of {"data":, up to the last ,"context":. Example: {"data":{"amount":5},"context":{}}
    // gives {"amount":5}, and a null data field gives "null". A body of any other shape, or no
    // file, gives "".
    const size_t start = input.find("{\"data\":");
    const size_t end = input.rfind(",\"context\":");
    return start == 0 && end != std::string::npos ? input.substr(8, end - 8) : "";
  }

  static void settleCalls() {
    // One call can take several hops: the request leaves from the main run loop, the script runs,
    // a database write may follow, and the answer comes back on the main loop. Each round drains
    // one more hop.
    for (int round = 0; round < 4; ++round) {
      RunLoop::main().runUntilIdle();
      FunctionRunner::waitForRunning(20);
      FIRApp::waitForDatabases();
    }
    // A last drain delivers blocks queued by the final round's waits.
    RunLoop::main().runUntilIdle();
  }

  Ref<Helper> helper() const {
    // Fetches the helper the application hands out, so an override set on it in one line is seen
    // when it is read back in the next.
    return VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendFunctionsCallHelper)
        .getHelperAs<Helper>(*app);
  }

  // The blocks capture the outcome by reference and only count how often each ran and with what
  // message.
  Outcome call(const std::string& name, const Ref<VXModel>& data, const Ref<VXModel>& result) const {
    Outcome outcome;
    helper()->callBackendFunction(
        name, data, result, [&outcome] { ++outcome.successes; },
        [&outcome](std::optional<std::string> message) {
          ++outcome.errors;
          outcome.message = std::move(message);
        });
    // Neither block may run inside callBackendFunction itself; answers only arrive after the run
    // loop turns.
    EXPECT_EQ(outcome.successes + outcome.errors, 0) << "a block inside the call";
    settleCalls();
    return outcome;
  }

  // Built once per test by the fixture for Project.
  Ref<VXApplication> app = application(Project);
};

}  // namespace

// Only a boolean true "success" counts: "true" as text, 1, no key, a top-level array, string or
// null all reach the error block. The error block gets a message only when "error" is text, so 5
// gives none. The result model is filled only on success with object data, ignoring unknown keys;
// array or text data still succeed but leave "total" unset.
TEST_F(FunctionsCallHelperTest, TheAnswerChoosesTheBlockAndFillsTheResultModel) {
  const struct {
    const char* result;
    const char* outcome;
    const char* total;  // the result model's "total" afterwards
  } cases[] = {
      {R"({"success": true})", "success", "<none>"},
      {R"({"success": true, "data": {"total": 12, "unknown": 1}})", "success", "12"},
      {R"({"success": true, "data": [12]})", "success", "<none>"},
      {R"({"success": true, "data": "12"})", "success", "<none>"},
      {R"({"success": false, "error": "Card declined"})", "error: Card declined", "<none>"},
      {R"({"success": false, "error": 5, "data": {"total": 3}})", "error: <none>", "<none>"},
      {R"({"success": false})", "error: <none>", "<none>"},
      {R"({"success": "true", "data": {"total": 4}})", "error: <none>", "<none>"},
      {R"({"success": 1})", "error: <none>", "<none>"},
      {R"({"data": {"total": 5}})", "error: <none>", "<none>"},
      {R"([{"success": true}])", "error: <none>", "<none>"},
      {R"("success")", "error: <none>", "<none>"},
      {"null", "error: <none>", "<none>"},
  };
  int index = 0;
  for (const auto& c : cases) {
    // Each case gets its own script, "answer0", "answer1" and so on, so no case reads another's
    // script.
    const std::string name = "answer" + std::to_string(index++);
    writeFunction(name, c.result);
    // A fresh result model per case keeps a value from an earlier case from carrying over.
    Ref<VXModel> result = modelWith({{"total", NSNumber::staticClass()}});
    EXPECT_EQ(call(name, nullptr, result).text(), c.outcome) << c.result;
    EXPECT_EQ(valueText(result, "total"), c.total) << c.result;
  }
}

TEST_F(FunctionsCallHelperTest, ClientErrorsReachTheErrorBlockAsTheirDescription) {
  // This script ignores its input and answers with an error envelope instead of a result; the
  // envelope's message is what reaches the error block.
  std::ofstream(functionsFolder() / "refuses")
      << "#!/bin/sh\necho '{\"error\": {\"status\": \"PERMISSION_DENIED\", \"message\": \"Members only\"}}'\n";
  fs::permissions(functionsFolder() / "refuses", fs::perms(0755));
  EXPECT_EQ(call("refuses", nullptr, nullptr).text(), "error: Members only");
  // A name with no executable in the folder gives the runner's "does not exist" message.
  EXPECT_EQ(call("missing", nullptr, nullptr).text(), "error: The function missing does not exist");
}

TEST_F(FunctionsCallHelperTest, TheCallCarriesTheVariablesThatHoldAValue) {
  writeFunction("record", R"({"success": true})");
  Ref<VXModel> data = modelWith({{"amount", NSNumber::staticClass()}, {"note", NSString::staticClass()}});
  // Only "amount" holds a value, so "note" is left out of the data.
  data->getVariableWithName("amount")->setValue(NSNumber::numberWithInt(5));
  EXPECT_EQ(call("record", data, nullptr).text(), "success");
  EXPECT_EQ(dataSent("record"), R"({"amount":5})");

  // No variable with a value, and no model: no data at all.
  data->getVariableWithName("amount")->setValue(nullptr);
  EXPECT_EQ(call("record", data, nullptr).text(), "success");
  EXPECT_EQ(dataSent("record"), "null");
  data->getVariableWithName("note")->setValue(NSString::stringWithUTF8String("hi"));
  EXPECT_EQ(call("record", data, nullptr).text(), "success");
  EXPECT_EQ(dataSent("record"), R"({"note":"hi"})");
  EXPECT_EQ(call("record", nullptr, nullptr).text(), "success");
  EXPECT_EQ(dataSent("record"), "null");
}

TEST_F(FunctionsCallHelperTest, AValueTheCallCannotCarrySendsNothingAndNamesTheVariable) {
  writeFunction("record", R"({"success": true})");
  // A date cannot be carried by the call, so the whole call is dropped before it runs, even though
  // "amount" could be sent.
  Ref<VXModel> data = modelWith({{"amount", NSNumber::staticClass()}, {"when", NSDate::staticClass()}});
  data->getVariableWithName("amount")->setValue(NSNumber::numberWithInt(5));
  data->getVariableWithName("when")->setValue(NSDate::date());
  const Outcome outcome = call("record", data, nullptr);
  EXPECT_EQ(outcome.errors, 1);
  ASSERT_TRUE(outcome.message);
  // The error names the variable that could not be sent, in quotes.
  EXPECT_NE(outcome.message->find("\"when\""), std::string::npos) << *outcome.message;
  // No input file means the script never ran.
  EXPECT_FALSE(fs::exists(functionsFolder() / "record.input"));
}

TEST_F(FunctionsCallHelperTest, LeftOutBlocksAndResultModelMakeACallThatReportsNothing) {
  writeFunction("quiet", R"({"success": true, "data": {"total": 1}})");
  // With no blocks and no result model the call is still made; "null" in the input file shows the
  // script ran with null data.
  helper()->callBackendFunction("quiet", nullptr, nullptr, nullptr, nullptr);
  settleCalls();
  EXPECT_EQ(dataSent("quiet"), "null") << "the call was made";
  writeFunction("quietFailure", R"({"success": false, "error": "x"})");
  // A failure answer with no error block likewise still runs the function.
  helper()->callBackendFunction("quietFailure", nullptr, nullptr, nullptr, nullptr);
  settleCalls();
  EXPECT_EQ(dataSent("quietFailure"), "null");
  // Success with data and no result model runs the success block.
  EXPECT_EQ(call("quiet", nullptr, nullptr).text(), "success");
}

TEST_F(FunctionsCallHelperTest, AnApplicationWithoutABackendGetsTheErrorBlock) {
  // An application made with no project has no backend to call.
  Ref<VXApplication> plain = application(std::nullopt);
  Outcome outcome;
  Helper::helperWithApplication(plain)->callBackendFunction(
      "any", nullptr, nullptr, [&] { ++outcome.successes; },
      [&](std::optional<std::string> message) {
        ++outcome.errors;
        outcome.message = std::move(message);
      });
  settleCalls();
  // The error block gets the helper's fixed message for this case, delivered after the run loop
  // turns.
  EXPECT_EQ(outcome.text(), std::string("error: ") + Helper::NoBackendMessage);
}

TEST_F(FunctionsCallHelperTest, TheOverrideServesOnlyInTestRuns) {
  // By default the helper's functions client uses the Firebase app mapped to the application.
  EXPECT_EQ(helper()->functions()->app(), BackendFirebaseAppsManager::firebaseAppForVXApplication(app));
  // A second named app configured with only a project id, to serve as a distinct functions client.
  FIRApp::configureWithNameOptions(
      "other-functions-app",
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>PROJECT_ID</key><string>other-project</string></dict></plist>"));
  Ref<FIRFunctions> other = FIRFunctions::functionsForApp(FIRApp::appNamed("other-functions-app"));
  // Set and read through the runtime by selector, the way the runtime itself reaches these
  // members.
  objc::send<void>(helper(), "setOverridenFunctions:", other);
  EXPECT_EQ(objc::send<Ref<FIRFunctions>>(helper(), "functions"), other);
  // Outside test runs the getter ignores the override and a call to the setter throws.
  VXFRunningTestsHelper::setRunningTests(false);
  EXPECT_NE(helper()->functions(), other);
  EXPECT_THROW(helper()->setOverridenFunctions(nullptr), std::exception);
  // Restores test mode so later tests and the fixture run as before.
  VXFRunningTestsHelper::setRunningTests(true);
}

TEST_F(FunctionsCallHelperTest, TheDescribedMethodCallsTheCurrentApplicationsHelper) {
  // The class describes exactly one method, a class method with five arguments.
  auto methods = AvailableMethodsProtocol::availableMethods(Helper::staticClass());
  ASSERT_EQ(methods.size(), 1u);
  const auto& method = methods[0];
  const char* selector =
      "callBackendFunctionFromVXApplicationsBackendFunctionsCallHelperWithFunctionName:dataModel:resultModel:"
      "successBlock:errorBlock:";
  EXPECT_EQ(method->selector(), selector);
  EXPECT_EQ(method->customDisplaySelector(), "Call Server Function with Function Name");
  EXPECT_TRUE(method->isClassMethod());
  const auto& arguments = method->methodArgumentsArray();
  ASSERT_EQ(arguments.size(), 5u);
  const struct {
    const char* name;
    bool canBeNil;
  } expected[] = {{"Function Name", false},
                  {"Call Parameters", true},
                  {"Result", true},
                  {"Success Block", true},
                  {"Error Block", true}};
  // Only the function name is required; the model, the result and both blocks may be nil.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(arguments[i]->name().value_or(""), expected[i].name);
    EXPECT_EQ(arguments[i]->canBeNil(), expected[i].canBeNil) << expected[i].name;
  }
  EXPECT_EQ(arguments[0]->argumentClass(), NSString::staticClass());
  EXPECT_EQ(arguments[1]->argumentClass(), VXModel::staticClass());
  auto errorBlock = cast<VXBlockMethodArgument>(arguments[4]);
  ASSERT_TRUE(errorBlock);
  // The error block takes one nullable "Error Message" argument; the success block takes none.
  EXPECT_EQ(errorBlock->blockFuncInterface()->functionName(), "Error Block");
  ASSERT_EQ(errorBlock->blockFuncInterface()->functionArgumentsArray().size(), 1u);
  EXPECT_EQ(errorBlock->blockFuncInterface()->functionArgumentsArray()[0]->name().value_or(""), "Error Message");
  EXPECT_TRUE(errorBlock->blockFuncInterface()->functionArgumentsArray()[0]->canBeNil());
  EXPECT_EQ(cast<VXBlockMethodArgument>(arguments[3])->blockFuncInterface()->functionArgumentsArray().size(), 0u);

  writeFunction("total", R"({"success": true, "data": {"total": 42}})");
  writeFunction("refused", R"({"success": false})");
  Ref<VXModel> result = modelWith({{"total", NSNumber::staticClass()}});
  std::string seen;
  auto success = NSBlock::make([&] { seen += "success;"; });
  auto failure =
      NSBlock::make([&](id message) { seen += "error " + (message ? message->description() : "nil") + ";"; });
  // Sent to the class itself, this reaches the current application's helper; id() passes nil for
  // the model arguments.
  objc::send<void>(Helper::staticClass()->self(), selector, std::string("total"), id(), result, success, failure);
  settleCalls();
  objc::send<void>(Helper::staticClass()->self(), selector, std::string("refused"), id(), id(), success, failure);
  settleCalls();
  objc::send<void>(Helper::staticClass()->self(), selector, std::string("missing"), id(), id(), success, failure);
  settleCalls();
  // "refused" answers failure with no error text, so the block receives nil; "missing" has no
  // script and gets the runner's message.
  EXPECT_EQ(seen, "success;error nil;error The function missing does not exist;");
  EXPECT_EQ(valueText(result, "total"), "42");
}

TEST_F(FunctionsCallHelperTest, TheUserManagerSubmitsTheNewUserModelThroughTheFunction) {
  auto manager = cast<BackendUserAuthManager>(app->backendUserAuthManager());
  ASSERT_TRUE(manager);
  // Each run reports whether creation succeeded and any error message, as "<bool> <message>".
  auto create = [&] {
    std::string outcome = "not called";
    manager->createUserBackendModel([&](const BackendUserAuthManager::CreateUserBackendModelResult& result) {
      const auto message = result.error() ? result.error()->message : std::nullopt;
      outcome = std::string(result.succeeded() ? "true" : "false") + " " + message.value_or("<none>");
    });
    settleCalls();
    return outcome;
  };
  // The built-in answers {"success": true} and records the id.
  EXPECT_EQ(create(), "true <none>");
  // The stored value is JSON text, so the id is read with its surrounding quotes stripped, and it
  // must name a model in the application's archive indexer.
  const std::string stored = BackendProjectTest::stored(database(app), "/info/userBackendModelUniqueId");
  EXPECT_NE(stored, "null");
  EXPECT_TRUE(VXApplicationBackendHelpers::archivedBackendModelsIndexer(*app)->getBackendModelWithKey(
      stored.substr(1, stored.size() - 2)))
      << stored;

  // An executable of the name comes first; "success" as text is no success.
  std::ofstream(functionsFolder() / FunctionBuiltins::SubmitUserBackendModelUniqueIdName)
      << "#!/bin/sh\ncat > submitted.input\necho '{\"result\": {\"success\": \"true\"}}'\n";
  fs::permissions(functionsFolder() / FunctionBuiltins::SubmitUserBackendModelUniqueIdName, fs::perms(0755));
  EXPECT_EQ(create(), "false <none>");
  const std::string input = fileText(functionsFolder() / "submitted.input");
  // The submitted data carries the application's unique id and a backend model id with the
  // "VXBackendModel_" prefix.
  EXPECT_NE(input.find("\"vxAppUniqueId\":\"" + app->uniqueId() + "\""), std::string::npos) << input;
  EXPECT_NE(input.find("\"userBackendModelUniqueId\":\"VXBackendModel_"), std::string::npos) << input;
}

TEST_F(FunctionsCallHelperTest, TheUserManagerSubmitsThroughItsReplacedFunctionsClient) {
  auto manager = cast<BackendUserAuthManager>(app->backendUserAuthManager());
  ASSERT_TRUE(manager);
  // The application's app is the process's first, so the default one.
  Ref<FIRApp> own = BackendFirebaseAppsManager::firebaseAppForVXApplication(app);
  // The fixture's application is the process's first, so its Firebase app is the default one.
  ASSERT_EQ(own, FIRApp::defaultApp());
  FIRApp::configureWithNameOptions(
      "user-functions-app",
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>PROJECT_ID</key><string>user-functions</string></dict></plist>"));
  // The replacement app's project gets its own functions folder holding an executable with the
  // built-in's name.
  const fs::path otherFolder = FunctionRunner::functionsFolder((folder.path / "Backend").string(), "user-functions");
  fs::create_directories(otherFolder);
  const fs::path function = otherFolder / FunctionBuiltins::SubmitUserBackendModelUniqueIdName;
  std::ofstream(function) << "#!/bin/sh\ncat > submitted.input\necho '{\"result\": {\"success\": true}}'\n";
  fs::permissions(function, fs::perms(0755));
  // The manager's calls now go to the replacement's project instead of its own.
  manager->setOverridenFunctions(FIRFunctions::functionsForApp(FIRApp::appNamed("user-functions-app")));

  std::string outcome = "not called";
  manager->createUserBackendModel([&](const BackendUserAuthManager::CreateUserBackendModelResult& result) {
    const auto message = result.error() ? result.error()->message : std::nullopt;
    outcome = std::string(result.succeeded() ? "true" : "false") + " " + message.value_or("<none>");
  });
  settleCalls();
  EXPECT_EQ(outcome, "true <none>");
  // The replacement's project got the call (the application's own would
  // have answered through its built-in, writing no input file).
  const std::string input = fileText(otherFolder / "submitted.input");
  EXPECT_NE(input.find("\"vxAppUniqueId\":\"" + app->uniqueId() + "\""), std::string::npos) << input;
}

}  // namespace BackendFunctionsCallHelperTests
