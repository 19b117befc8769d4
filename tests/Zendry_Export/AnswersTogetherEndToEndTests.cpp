// Work that ends together ends in its command, however much of it there is:
// one tap starts N data requests, each answer showing "ok" in a label of its
// own, loads N image views from URLs (a loopback server answers both),
// schedules N timers due at once or counts the contacts N times on the
// workers.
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

constexpr int MostViews = 100;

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
// One button a kind of work and a count n: "Start {n}" starts requests 0
// to n - 1; "Load {n}", "Timers {n}" and "Count {n}" call a function that
// loads image views 0 to n - 1, schedules a timer of 0.5 s for each of
// labels 0 to n - 1, or counts the contacts once for each of them (on a
// worker), each timer or count showing its word in its label.
constexpr const char* Button = R"({"class": "VXButton", "uniqueId": "VXButton_{kind}_{n}",
  "displayName": "{title} {n}", "frame": "{{20, {y}}, {120, 44}}", {fields}, "normalState": {"title": "{title} {n}"},
  "isEnabled": true, "eventActions": {"Raw-64": [{actions}]}},)";
constexpr const char* Start = R"({"class": "EventActionHandleDataRequestHelperStart", "uniqueId": "Start_{n}_{i}",
  "displayName": "Start", "handleDataRequestHelperUniqueId": "Helper_{i}"},)";
constexpr const char* Call = R"({"class": "EventActionFunctionInvocation", "uniqueId": "Call_{kind}_{n}",
  "displayName": "Call", "functionUniqueId": "VXFunction_{kind}_{n}", "arguments": {}})";
constexpr const char* Function =
    R"("VXFunction_{kind}_{n}": {"class": "VXFunction", "uniqueId": "VXFunction_{kind}_{n}",
  "displayName": "{kind}{n}", "objectClass": "VXViewController", "functionName": "{kind}{n}",
  "functionArgumentsArray": [], "variablesArray": [], "invocationsArray": [{statements}]},)";
constexpr const char* Load = R"({"class": "VXMethodInvocation", "invocationObject": {"uniqueId": "VXImageView_{i}"},
  "argumentsArray": [{"foundationObjectDict": {"class": "VXMethodInvocation", "invocationObject": {"className": "NSURL"},
  "argumentsArray": [{"foundationObject": "http://127.0.0.1:PORT/image.png"}],
  "methodUniqueIdentifier": "NSURL|classInitWithString:"}}], "methodUniqueIdentifier": "VXImageView|setImageWithURL:"},)";
constexpr const char* ShowWord = R"({"foundationObjectDict": {"class": "VXMethodInvocation",
  "invocationObject": {"uniqueId": "VXLabel_{i}"}, "argumentsArray": [{"foundationObject": "{word}"}],
  "methodUniqueIdentifier": "VXLabel|setText:|view"}})";
constexpr const char* Timer = R"({"class": "VXMethodInvocation", "invocationObject": {"className": "NSTimer"},
  "argumentsArray": [{"foundationObject": 0.5}, [{show}]],
  "methodUniqueIdentifier": "NSTimer|executeAfterDelayInSeconds:block:"},)";
constexpr const char* Count =
    R"({"class": "VXMethodInvocation", "invocationObject": {"className": "VXFPlugins.VPLContacts"},
  "argumentsArray": [[{show}]], "methodUniqueIdentifier": "VXFPlugins.VPLContacts|getAllContactsCountWithSuccessBlock:"},)";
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

/// The kinds of work a tap starts, each shown in its label or image view.
enum class Work { requests, images, timers, counts };

struct Kind {
  Work work;
  const char* id;
  const char* title;
  const char* word;  // what the label shows once its work ended
};

constexpr Kind Kinds[] = {{Work::requests, "START", "Start", "ok"},
                          {Work::images, "LOAD", "Load", "-"},
                          {Work::timers, "TIMERS", "Timers", "timer"},
                          {Work::counts, "COUNT", "Count", "counted"}};

/// The app of one screen with MostViews labels, image views and data
/// requests (GET /api/answer, its "state" shown in "Answer i"), and a
/// button of each kind for each count. The server's address is the
/// loopback placeholder (LoopbackServer::withServerURL).
std::string manyAnswersApp(std::initializer_list<int> counts) {
  std::string views, helpers, functions, functionIds;
  for (int i = 0; i < MostViews; ++i) {
    const std::string n = std::to_string(i), y = std::to_string(10 + i * 8);
    views += filled(Label, {{"i", n}, {"y", y}, {"fields", ViewFields}}) +
             filled(ImageView, {{"i", n}, {"y", y}, {"fields", ViewFields}});
    helpers += filled(Helper, {{"i", n}});
    functions += filled(Show, {{"i", n}});
    functionIds += "\"VXFunction_SHOW_" + n + "\",";
  }
  int y = 10;
  for (int count : counts) {
    const std::string n = std::to_string(count);
    for (const Kind& kind : Kinds) {
      std::string actions, statements;
      for (int i = 0; i < count; ++i) {
        const std::string item = std::to_string(i);
        const std::string show = filled(ShowWord, {{"i", item}, {"word", kind.word}});
        switch (kind.work) {
          case Work::requests: actions += filled(Start, {{"n", n}, {"i", item}}); break;
          case Work::images: statements += filled(Load, {{"i", item}}); break;
          case Work::timers: statements += filled(Timer, {{"show", show}}); break;
          case Work::counts: statements += filled(Count, {{"show", show}}); break;
        }
      }
      if (kind.work != Work::requests) {
        actions = filled(Call, {{"kind", kind.id}, {"n", n}}) + ",";
        functions += filled(Function, {{"kind", kind.id}, {"n", n}, {"statements", listed(statements)}});
        functionIds += "\"VXFunction_" + std::string(kind.id) + "_" + n + "\",";
      }
      views += filled(Button, {{"kind", kind.id},
                               {"title", kind.title},
                               {"n", n},
                               {"y", std::to_string(y)},
                               {"fields", ViewFields},
                               {"actions", listed(actions)}});
      y += 50;
    }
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
  Kind kind;
  bool virtualClock;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.count << " " << c.kind.title << (c.virtualClock ? " on the virtual clock" : " on the system clock");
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
  // The timers fall due within the wait; the counts ask for the contacts
  // once, and all run once allowed.
  const std::string then = c.kind.work == Work::timers ? "wait 1\n" : c.kind.work == Work::counts ? "alert OK\n" : "";
  const fs::path addressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";
  AppRun app = AppRun::run(
      folder.path / "run", folder.path / "app",
      "tap \"" + std::string(c.kind.title) + " " + std::to_string(c.count) + "\"\n" + then + "dump --json\n",
      {.dataDirectory = std::nullopt,
       .arguments = {"--contacts", addressBook.string()},
       .virtualClock = c.virtualClock});
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.err, "");
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  for (int i = 0; i < MostViews; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const bool started = i < c.count;
    EXPECT_EQ(Dump::textOf(*dumps[0], "Answer " + n), started ? c.kind.word : "-");
    const auto image = Dump::view(*dumps[0], "Image " + n);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->objectForKey("image") != nullptr, started && c.kind.work == Work::images);
  }
  EXPECT_EQ(server.received().size(), c.kind.work == Work::requests ? static_cast<size_t>(c.count) : 0u);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (bool virtualClock : {true, false})
    for (const Kind& kind : Kinds)
      for (int count : {1, 10, MostViews}) all.push_back({count, kind, virtualClock});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Counts, AnswersTogether, ::testing::ValuesIn(cases()));

}  // namespace

}  // namespace AnswersTogetherEndToEndTests
