// A list read through the records manager, from the call to its
// completion, with the sort done on the device, printed as "name seconds"
// lines for compare_backend_get_multiple.py, which times Python doing the
// same work beside it.
//
//   backend_get_multiple_bench N DIR
//
// Writes N person records (six fields each, and a copy of the related city
// under the to-one field "home") at data/<person model id> of the project
// "bench" in DIR, then calls getMultipleRecords with a condition every
// record satisfies (age >= 0, which the database evaluates and orders by)
// and a sort by the related city's population (home|population), which
// therefore runs on the device. The read is made three times: a first to
// let the database build its order index (not printed), a second printed
// as "getmultiple_cold", a third as "getmultiple", the figure compared. The
// location's JSON text goes to DIR/records.json and the keys the Python
// side needs to DIR/keys.txt, outside the timing.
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
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

using Steady = std::chrono::steady_clock;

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

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s N DIR\n", argv[0]);
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const std::string dir = argv[2];
  registerVXFBackend();

  auto city = VXBackendModel::backendModel();
  const std::string population = field(*city, "population", NSNumber::staticClass());
  const std::string country = field(*city, "country", NSString::staticClass());
  auto person = VXBackendModel::backendModel();
  const std::string age = field(*person, "age", NSNumber::staticClass());
  const std::string score = field(*person, "score", NSNumber::staticClass());
  const std::string email = field(*person, "email", NSString::staticClass());
  const std::string notes = field(*person, "notes", NSString::staticClass());
  auto homeVariable = VXVariable::variableWithVxObjectUniqueId(city->uniqueId());
  homeVariable->setDisplayName("home");
  person->setVariable(homeVariable);
  const std::string home = homeVariable->uniqueId();
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(city);
  archive->setBackendModel(person);
  auto application = VXApplication::application();
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
  application->applicationInfoHelper()->setFirebaseConfigDataStr(
      Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                     "<key>PROJECT_ID</key><string>bench</string><key>API_KEY</key><string>k</string></dict></plist>"));
  application->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
  VXApplication::setCurrent(application);

  const DatabasePath location({"data", person->uniqueId()});
  {
    std::filesystem::create_directories(dir + "/bench");
    DatabaseStore store(dir + "/bench/backend.sqlite");
    std::vector<DatabaseValue::Child> records;
    for (int n = 0; n < count; ++n) {
      const int c = n % 100;
      std::vector<DatabaseValue::Child> fields = {
          {"id", DatabaseValue::string(key(n))},
          {"class", DatabaseValue::string(person->uniqueId())},
          {"name", DatabaseValue::string("name " + std::to_string(n))},
          {"createdAt", DatabaseValue::number(1700000000000.0 + n)},
          {"updatedAt", DatabaseValue::number(1700000000000.0 + n)},
          {age, DatabaseValue::number(n % 90)},
          {score, DatabaseValue::number(n * 0.5)},
          {email, DatabaseValue::string("user" + std::to_string(n) + "@example.com")},
          {notes, DatabaseValue::string("some notes about record " + std::to_string(n))}};
      // One person in fifty has no home.
      if (n % 50 != 7)
        fields.emplace_back(home, DatabaseValue::object({{"id", DatabaseValue::string("c" + std::to_string(c))},
                                                         {"class", DatabaseValue::string(city->uniqueId())},
                                                         {"name", DatabaseValue::string("city " + std::to_string(c))},
                                                         {population, DatabaseValue::number((c * 7919) % 1000)},
                                                         {country, DatabaseValue::string("country")}}));
      records.emplace_back(key(n), DatabaseValue::object(std::move(fields)));
    }
    store.begin();
    store.set(location, DatabaseValue::object(std::move(records)));
    store.commit();
  }
  FIRApp::setBackendDirectory(dir);
  auto manager = BackendRecordsManager::managerWithApplication(application);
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
    std::ofstream(dir + "/keys.txt") << home << "\n" << population << "\n";
  }

  auto condition = std::make_shared<const BackendRecordsManager::SearchInfo>(
      age, BackendRecordsManager::SearchInfo::CompareMode::Int::greaterThanOrEqual, NSNumber::numberWithInt(0));
  const BackendRecordsManager::SortBy sortBy{home + "|" + population, true};
  double seconds[3];
  std::vector<Ref<VXBackendRecord>> records;
  for (double& elapsed : seconds) {
    records.clear();
    bool done = false;
    const auto start = Steady::now();
    manager->getMultipleRecords(person->uniqueId(), std::nullopt, condition, sortBy, std::nullopt,
                                BackendRecordsManager::Observation::once,
                                [&](const BackendRecordsManager::Result<std::vector<Ref<VXBackendRecord>>>& result) {
                                  if (result.succeeded()) records = result.value();
                                  done = true;
                                });
    while (!done) turn();
    elapsed = std::chrono::duration<double>(Steady::now() - start).count();
    if (records.size() != static_cast<size_t>(count)) {
      std::fprintf(stderr, "read %zu records of %d\n", records.size(), count);
      return 1;
    }
  }
  std::printf("getmultiple_cold %.6f\ngetmultiple %.6f\nfirst %s\nlast %s\n", seconds[1], seconds[2],
              records.front()->firebaseUniqueId().value_or("-").c_str(),
              records.back()->firebaseUniqueId().value_or("-").c_str());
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
