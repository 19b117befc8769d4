// Work that ends together ends in its command, however much of it there is:
// one tap starts N data requests, each answer showing "ok" in a label of its
// own, or loads N image views from URLs, all answered by a loopback server.
// The host's budget bounds work that keeps making work (a poll), not
// answers that come at once: the next dump shows all N, on either clock,
// and the host says nothing of work that keeps posting work.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace AnswersTogetherEndToEndTests {

namespace {

namespace fs = std::filesystem;

constexpr int MostViews = 40;

/// `pattern` with each `{key}` replaced by its value.
std::string filled(std::string pattern, std::initializer_list<std::pair<std::string, std::string>> values) {
  for (const auto& [key, value] : values)
    for (size_t at = pattern.find("{" + key + "}"); at != std::string::npos; at = pattern.find("{" + key + "}", at))
      pattern.replace(at, key.size() + 2, value);
  return pattern;
}

constexpr const char* ViewFields =
    R"("alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true, "masksToBounds": false)";

// Label i shows the answer of request i; image view i loads /image.png.
constexpr const char* Label = R"({"class": "VXLabel", "uniqueId": "VXLabel_{i}", "displayName": "Answer {i}",
  "frame": "{{200, {y}}, {80, 20}}", {fields}, "text": "-", "textColor": {"class": "UIColor", "HEXA": "#1C1C1EFF"},
  "font": {"class": "UIFont", "fontName": "DejaVuSans", "fontSize": 10}, "numberOfLines": 1, "textAlingment": 1,
  "verticalTextAlignment": 1},)";
constexpr const char* ImageView = R"({"class": "VXImageView", "uniqueId": "VXImageView_{i}",
  "displayName": "Image {i}", "frame": "{{300, {y}}, {16, 16}}", {fields}},)";
constexpr const char* Helper = R"({"class": "HandleDataRequestHelper", "uniqueId": "Helper_{i}",
  "displayName": "Answer {i}", "type": "api", "extraInfoDict": {"apiRequestUniqueId": "VXAPIRequest_ANSWER"},
  "autoShowInProgressSpinner": false, "requestParameters": {}, "autoStartRequestWhenViewDidLoad": false,
  "responses": {"OK - 200": {"responseParameters": {"state": {"functionUniqueId": "VXFunction_SHOW_{i}"}},
  "eventActions": []}}},)";
constexpr const char* Show = R"("VXFunction_SHOW_{i}": {"class": "VXFunction", "uniqueId": "VXFunction_SHOW_{i}",
  "displayName": "show{i}", "objectClass": "VXViewController", "functionName": "show{i}", "variablesArray": [],
  "functionArgumentsArray": [{"canBeNil": false, "type": 0, "argumentClassName": "NSString", "name": "text"}],
  "invocationsArray": [{"class": "VXMethodInvocation", "invocationObject": {"uniqueId": "VXLabel_{i}"},
  "argumentsArray": [{"functionParameter": {"parameterIndex": 0}}], "methodUniqueIdentifier": "VXLabel|setText:|view"}]},)";
// "Start {n}" starts requests 0 to n - 1; "Load {n}" calls load{n}, which
// loads image views 0 to n - 1.
constexpr const char* Buttons = R"({"class": "VXButton", "uniqueId": "VXButton_START_{n}", "displayName": "Start {n}",
  "frame": "{{20, {y}}, {120, 44}}", {fields}, "normalState": {"title": "Start {n}"}, "isEnabled": true,
  "eventActions": {"Raw-64": [{starts}]}},
  {"class": "VXButton", "uniqueId": "VXButton_LOAD_{n}", "displayName": "Load {n}",
  "frame": "{{20, {y2}}, {120, 44}}", {fields}, "normalState": {"title": "Load {n}"}, "isEnabled": true,
  "eventActions": {"Raw-64": [{"class": "EventActionFunctionInvocation", "uniqueId": "Call_LOAD_{n}",
  "displayName": "Load", "functionUniqueId": "VXFunction_LOAD_{n}", "arguments": {}}]}},)";
constexpr const char* Start = R"({"class": "EventActionHandleDataRequestHelperStart", "uniqueId": "Start_{n}_{i}",
  "displayName": "Start", "handleDataRequestHelperUniqueId": "Helper_{i}"},)";
constexpr const char* Load = R"({"class": "VXMethodInvocation", "invocationObject": {"uniqueId": "VXImageView_{i}"},
  "argumentsArray": [{"foundationObjectDict": {"class": "VXMethodInvocation", "invocationObject": {"className": "NSURL"},
  "argumentsArray": [{"foundationObject": "http://127.0.0.1:PORT/image.png"}],
  "methodUniqueIdentifier": "NSURL|classInitWithString:"}}], "methodUniqueIdentifier": "VXImageView|setImageWithURL:"},)";
constexpr const char* LoadFunction =
    R"("VXFunction_LOAD_{n}": {"class": "VXFunction", "uniqueId": "VXFunction_LOAD_{n}",
  "displayName": "load{n}", "objectClass": "VXViewController", "functionName": "load{n}",
  "functionArgumentsArray": [], "variablesArray": [], "invocationsArray": [{loads}]},)";
constexpr const char* App = R"({"class": "VXApplication", "uniqueId": "VXApplication_ANSWERS", "displayName": "Answers",
  "applicationInfoHelper": {"LaunchSegueVcUniqueId": "VXViewController_MAIN", "LaunchSegueInitNavController": false},
  "archivedViewControllersIndexer": {"VXViewController_MAIN": {"class": "VXViewController",
    "uniqueId": "VXViewController_MAIN", "displayName": "Main", "functionUniqueIds": [{functionIds}],
    "protocolUniqueIds": [], "variablesSet": [], "handleDataRequestHelpersArray": [{helpers}],
    "rootVXView": {"class": "VXView", "uniqueId": "VXView_ROOT", "displayName": "Root",
      "frame": "{{0, 0}, {390, 844}}", {fields}, "subviews": [{views}]}}},
  "archivedFunctionsIndexer": {{functions}},
  "archivedServersIndexer": {"VXAPIServer_API": {"class": "VXAPIServer", "uniqueId": "VXAPIServer_API",
    "displayName": "API", "activeUrl": "http://127.0.0.1:PORT/api"}},
  "archivedRequestsIndexer": {"VXAPIRequest_ANSWER": {"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_ANSWER",
    "displayName": "Answer", "serverUniqueId": "VXAPIServer_API", "path": "answer", "httpMethod": "GET",
    "parametersArray": [], "httpHeaders": {"Accept": "application/json"}, "bodyParametersEncoding": 0,
    "responsesDict": {"200": {"class": "VXAPIResponse", "uniqueId": "VXAPIResponse_OK", "displayName": "OK",
      "statusCode": "200", "functionName": "OK", "responseParameters": [{"path": "state", "objectType": "String",
      "isArray": false, "parameterName": "state"}]}}}},
  "archivedAPIsIndexer": {"VXAPI_REST": {"class": "VXAPI", "uniqueId": "VXAPI_REST", "displayName": "API",
    "serverUniqueId": "VXAPIServer_API", "requestUniqueIdsArray": ["VXAPIRequest_ANSWER"]}}})";

/// A list's text without its last comma.
std::string listed(std::string items) {
  if (!items.empty()) items.pop_back();
  return items;
}

/// The app of one screen with MostViews labels, image views and data
/// requests (GET /api/answer, its "state" shown in "Answer i"), and a
/// "Start N" and a "Load N" button for each count. The server's address is
/// the loopback placeholder (LoopbackServer::withServerURL).
std::string manyAnswersApp(std::initializer_list<int> counts) {
  std::string views, helpers, functions, functionIds;
  for (int i = 0; i < MostViews; ++i) {
    const std::string n = std::to_string(i), y = std::to_string(10 + i * 20);
    views += filled(Label, {{"i", n}, {"y", y}, {"fields", ViewFields}}) +
             filled(ImageView, {{"i", n}, {"y", y}, {"fields", ViewFields}});
    helpers += filled(Helper, {{"i", n}});
    functions += filled(Show, {{"i", n}});
    functionIds += "\"VXFunction_SHOW_" + n + "\",";
  }
  int y = 10;
  for (int count : counts) {
    const std::string n = std::to_string(count);
    std::string starts, loads;
    for (int i = 0; i < count; ++i) {
      starts += filled(Start, {{"n", n}, {"i", std::to_string(i)}});
      loads += filled(Load, {{"i", std::to_string(i)}});
    }
    views += filled(Buttons, {{"n", n},
                              {"y", std::to_string(y)},
                              {"y2", std::to_string(y + 50)},
                              {"fields", ViewFields},
                              {"starts", listed(starts)}});
    y += 100;
    functions += filled(LoadFunction, {{"n", n}, {"loads", listed(loads)}});
    functionIds += "\"VXFunction_LOAD_" + n + "\",";
  }
  return filled(App, {{"functionIds", listed(functionIds)},
                      {"helpers", listed(helpers)},
                      {"fields", ViewFields},
                      {"views", listed(views)},
                      {"functions", listed(functions)}});
}

std::string fileText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

struct Case {
  int count;
  bool images;  // "Load N"; else "Start N"
  bool virtualClock;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.count << (c.images ? " image views" : " data requests")
       << (c.virtualClock ? " on the virtual clock" : " on the system clock");
}

class AnswersTogether : public ::testing::TestWithParam<Case> {};

TEST_P(AnswersTogether, AllShowInTheCommandThatStartedThem) {
  const Case& c = GetParam();
  LoopbackServer server;
  server.record("/api/answer", R"({"state": "ok"})");
  const fs::path dot = AppRun::fixture("views") / "VXApplication.bundle" / "VXImageAssets" / "VXImageAsset_DOT.png";
  server.serve("/image.png", fileText(dot), "image/png");
  ScopedTestFolder folder("zendry-answers-together");
  const fs::path bundle = folder.path / "app" / "VXApplication.bundle";
  fs::create_directories(bundle);
  std::ofstream(bundle / "app.json") << server.withServerURL(manyAnswersApp({1, 10, MostViews}));
  const std::string button = (c.images ? "\"Load " : "\"Start ") + std::to_string(c.count) + "\"";
  AppRun app = AppRun::run(folder.path / "run", folder.path / "app", "tap " + button + "\ndump --json\n",
                           {.dataDirectory = std::nullopt, .arguments = {}, .virtualClock = c.virtualClock});
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.err, "");
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  for (int i = 0; i < MostViews; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const bool started = i < c.count;
    EXPECT_EQ(Dump::textOf(*dumps[0], "Answer " + n), started && !c.images ? "ok" : "-");
    const auto image = Dump::view(*dumps[0], "Image " + n);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->objectForKey("image") != nullptr, started && c.images);
  }
  EXPECT_EQ(server.received().size(), c.images ? 0u : static_cast<size_t>(c.count));
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (bool virtualClock : {true, false})
    for (bool images : {false, true})
      for (int count : {1, 10, MostViews}) all.push_back({count, images, virtualClock});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Counts, AnswersTogether, ::testing::ValuesIn(cases()));

}  // namespace

}  // namespace AnswersTogetherEndToEndTests
