// A backend data request of many records with a two-by-two condition tree,
// from its start to the response's list of models, printed as "name
// seconds" lines for compare_backend_request.py, which times Python doing
// the same work beside it.
//
//   backend_request_bench N DIR
//
// Writes N item records (name, int "score", bool "done", text "note") at
// data/<item model id> of the project "bench" in DIR, then runs a
// getMultiple request sorted by score ascending, without a limit, whose tree
// is
//
//   [name starts with "al" (any case) OR score > 90]
//   AND [score >= 30 OR done = true]
//
// four reads: the name condition is tested on the device, the other three go
// to the database. The request runs three times: a first to let the
// database build its order index (not printed), a second printed as
// "request_cold", a third as "request", the figure compared. The location's
// JSON text goes to DIR/records.json and the field keys to DIR/keys.txt,
// outside the timing.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace {

using Steady = std::chrono::steady_clock;
using Request = HandleDataRequestHelperDataRequestVXBackend;

std::string field(VXBackendModel& model, const std::string& name, ObjCClass* cls) {
  auto variable = VXVariable::variableWithClass(cls);
  variable->setDisplayName(name);
  model.setVariable(variable);
  return variable->uniqueId();
}

std::string key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "r%07d", n);
  return text;
}

void turn() {
  FIRApp::waitForDatabases();
  RunLoop::main().runUntilIdle();
}

std::string condition(const std::string& path, const std::string& mode, const std::string& valueJSON) {
  return "{\"editableConditions\":[{\"path\":\"" + path + "\",\"compareMode\":\"" + mode +
         "\",\"binded\":{\"staticValue\":" + valueJSON + "}}]}";
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s N DIR\n", argv[0]);
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const std::string dir = argv[2];
  registerVXFBackend();

  auto item = VXBackendModel::backendModel();
  const std::string score = field(*item, "score", IntNumber::staticClass());
  const std::string done = field(*item, "done", BooleanNumber::staticClass());
  const std::string note = field(*item, "note", NSString::staticClass());
  const std::string name = item->getVariableWithName("name")->uniqueId();
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(item);
  auto application = VXApplication::application();
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
  application->applicationInfoHelper()->setFirebaseConfigDataStr(
      Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                     "<key>PROJECT_ID</key><string>bench</string><key>API_KEY</key><string>k</string></dict></plist>"));
  application->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
  VXApplication::setCurrent(application);

  const DatabasePath location({"data", item->uniqueId()});
  {
    static const char* const prefixes[] = {"Alpha", "alps", "beta", "gamma", "ALTO", "delta", "Alpine", "omega"};
    std::filesystem::create_directories(dir + "/bench");
    DatabaseStore store(dir + "/bench/backend.sqlite");
    std::vector<DatabaseValue::Child> records;
    for (int n = 0; n < count; ++n) {
      std::vector<DatabaseValue::Child> fields = {
          {"id", DatabaseValue::string(key(n))},
          {"class", DatabaseValue::string(item->uniqueId())},
          {"name", DatabaseValue::string(std::string(prefixes[n % 8]) + " " + std::to_string(n))},
          {"createdAt", DatabaseValue::number(1700000000000.0 + n)},
          {"updatedAt", DatabaseValue::number(1700000000000.0 + n)},
          {score, DatabaseValue::number((n * 37) % 100)},
          {done, DatabaseValue::boolean(n % 3 == 0)},
          {note, DatabaseValue::string("some notes about item " + std::to_string(n))}};
      records.emplace_back(key(n), DatabaseValue::object(std::move(fields)));
    }
    store.begin();
    store.set(location, DatabaseValue::object(std::move(records)));
    store.commit();
  }
  FIRApp::setBackendDirectory(dir);
  auto manager = VXApplicationBackendHelpers::backendRecordsManager(*application);
  for (int i = 0; i < 100 && !manager->isOnline(); ++i) turn();
  if (!manager->isOnline()) {
    std::fprintf(stderr, "the database did not come online\n");
    return 1;
  }
  {
    auto database =
        FIRDatabase::databaseForApp(BackendFirebaseAppsManager::firebaseAppForVXApplication(application))->store();
    std::optional<std::string> json;
    database->getValue(location, DatabaseQuery(),
                       [&](const DatabaseSnapshot& snapshot) { json = snapshot.value.toJSON(); });
    while (!json) {
      database->waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
    std::ofstream(dir + "/records.json") << *json;
    std::ofstream(dir + "/keys.txt") << score << "\n" << done << "\n";
  }

  // The request, with its records written into a variable of its screen.
  auto screen = VXViewController::screen();
  auto shown = VXVariable::variableWithClass(NSObject::staticClass());
  shown->setDisplayName("records");
  screen->setVariable(shown);
  auto request = Request::requestWithBackendModel(*item, Request::RequestMode::getMultiple, screen);
  request->setAutoShowInProgressSpinner(false);
  for (const auto& response : request->responses())
    for (const auto& parameter : response->responseParameters())
      if (parameter->displayName() == "records")
        parameter->bindWithBindableValuePlaceholder(
            BindableValuePlaceholderEnum(BindableValuePlaceholderEnum::ModelVariablePath{shown->uniqueId()}));
  const std::string tree =
      "{\"nestedGroups\":[{\"nestedGroups\":[" + condition(name, "string-startsWithCaseInsensitive", "\"al\"") + "," +
      condition(score, "int-greaterThan", "90") + "]},{\"nestedGroups\":[" +
      condition(score, "int-greaterThanOrEqual", "30") + "," + condition(done, "bool-equal", "true") + "]}]}";
  auto treeJSON = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(tree));
  request->setEditableAndLocalGroup(std::make_shared<BackendSearchEditableAndLocal>(*treeJSON, item));
  request->setSortBy({score, true});

  double seconds[3];
  Ref<NSArray> models;
  for (double& elapsed : seconds) {
    shown->setValue(nullptr);
    const auto start = Steady::now();
    request->startRequest();
    while (!(models = cast<NSArray>(shown->value()))) turn();
    elapsed = std::chrono::duration<double>(Steady::now() - start).count();
  }
  auto idOf = [&](size_t index) {
    auto model = cast<VXBackendModel>(models->objectAtIndex(index));
    id value = model ? model->getVariableWithName("id")->value() : nullptr;
    return value ? value->description() : std::string("-");
  };
  if (models->count() == 0) {
    std::fprintf(stderr, "the request answered no records\n");
    return 1;
  }
  std::printf("request_cold %.6f\nrequest %.6f\ncount %zu\nfirst %s\nlast %s\n", seconds[1], seconds[2],
              models->count(), idOf(0).c_str(), idOf(models->count() - 1).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
