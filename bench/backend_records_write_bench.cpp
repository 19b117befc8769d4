// Record creates through the records manager beside the database client
// doing the least the same work needs, in alternating rounds of one run:
//
//   backend_records_write_bench N ROUNDS DIR
//
//   manager  N awaited createNewRecord calls of a record with eight plain
//            fields and no relationships: the key, the (empty) image upload,
//            the record's setValue:, and the wait's first value event;
//   raw      N awaited setValue: calls of the same payload at a new key of
//            the same location, each followed by one awaited single read of
//            the record;
//   linked   N awaited createNewRecord calls of a record of another model
//            with the same eight fields and one to-one relationship (its
//            "home", a city stored beforehand, a city of its own for each
//            record, linked back by the city's "resident"), the database's
//            link service on: the record and its links in one update, and
//            the wait until the stored record shows the city linked back.
//
// Prints the median seconds of each, the manager's ratio to raw (target
// <= 1.5) and the linked creates' ratio to the manager's (target <= 2), and
// how many of the linked creates' waits ended by their timer (a wait that
// took the timeout or longer; target none) instead of a passing value event.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

template <class Done> void await(Done done) {
  while (!done()) {
    FIRApp::waitForDatabases();
    RunLoop::main().runUntilIdle();
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// A record of the model with its eight plain fields filled.
Ref<VXBackendRecord> newRecord(const VXBackendModel& model, const std::vector<Ref<VXVariable>>& fields, int n) {
  auto record = VXBackendRecord::recordWithBackendModelWithoutValues(model);
  record->getVariableWithName("name")->setValue(NSString::stringWithUTF8String("name " + std::to_string(n)));
  for (size_t i = 0; i < fields.size(); ++i) {
    id value = i % 2 ? id(NSNumber::numberWithLongLong(n * static_cast<long long>(i)))
                     : id(NSString::stringWithUTF8String("field " + std::to_string(i) + " of " + std::to_string(n)));
    record->getVariableWithUniqueId(fields[i]->uniqueId())->setValue(value);
  }
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s N ROUNDS DIR\n", argv[0]);
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const int rounds = std::stoi(argv[2]);
  const std::string dir = argv[3];
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  registerVXFBackend();
  FIRApp::setBackendDirectory(dir);

  auto model = VXBackendModel::backendModel();
  std::vector<Ref<VXVariable>> fields;
  for (int i = 0; i < 8; ++i) {
    auto variable = VXVariable::variableWithClass(i % 2 ? NSNumber::staticClass() : NSString::staticClass());
    variable->setDisplayName("field" + std::to_string(i));
    model->setVariable(variable);
    fields.push_back(variable);
  }
  // The linked side: the same eight fields and a home city, one to one.
  auto city = VXBackendModel::backendModel();
  auto linkedModel = VXBackendModel::backendModel();
  std::vector<Ref<VXVariable>> linkedFields;
  for (int i = 0; i < 8; ++i) {
    auto variable = VXVariable::variableWithClass(i % 2 ? NSNumber::staticClass() : NSString::staticClass());
    variable->setDisplayName("field" + std::to_string(i));
    linkedModel->setVariable(variable);
    linkedFields.push_back(variable);
  }
  auto home = VXVariable::variableWithVxObjectUniqueId(city->uniqueId());
  home->setDisplayName("home");
  linkedModel->setVariable(home);
  auto resident = VXVariable::variableWithVxObjectUniqueId(linkedModel->uniqueId());
  resident->setDisplayName("resident");
  city->setVariable(resident);
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(model);
  archive->setBackendModel(linkedModel);
  archive->setBackendModel(city);
  auto application = VXApplication::application();
  application->applicationInfoHelper()->setFirebaseConfigDataStr(
      Base64::encode("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                     "<key>PROJECT_ID</key><string>records-write-bench</string></dict></plist>"));
  application->applicationInfoHelper()->setFirebaseProjectFullyCreated(true);
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
  VXApplication::setCurrent(application);
  VXApplicationBackendHelpers::backendModelsSchemaManager(*application)
      ->setCurrentRelationshipInfos({BackendRelationshipInfo::infoWith(
          linkedModel->uniqueId(), city->uniqueId(), home->uniqueId(), resident->uniqueId(),
          BackendRelationshipInfo::RelationshipType::oneToOne)});
  auto manager = BackendRecordsManager::managerWithApplication(application);
  await([&] { return manager->isOnline(); });
  auto database = FIRDatabase::databaseForApp(BackendFirebaseAppsManager::firebaseAppForVXApplication(application));
  auto location = database->reference()->child("data")->child(model->uniqueId());

  // A city for each linked record, stored in one write outside the timing.
  auto cityKey = [](int n) { return "city" + std::to_string(n); };
  {
    std::vector<NSDictionary::Entry> cities;
    for (int n = 0; n < count * rounds; ++n)
      cities.push_back({NSString::stringWithUTF8String(cityKey(n)),
                        std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
                            {NSString::stringWithUTF8String("id"), NSString::stringWithUTF8String(cityKey(n))},
                            {NSString::stringWithUTF8String("class"), NSString::stringWithUTF8String(city->uniqueId())},
                            {NSString::stringWithUTF8String("name"),
                             NSString::stringWithUTF8String("city " + std::to_string(n))}})});
    bool stored = false;
    database->reference()
        ->child("data")
        ->child(city->uniqueId())
        ->setValue(std::make_shared<NSDictionary>(std::move(cities)),
                   [&](const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) {
                     if (error) std::fprintf(stderr, "the cities were not stored\n");
                     stored = true;
                   });
    await([&] { return stored; });
  }

  std::vector<double> managerTimes, rawTimes, linkedTimes;
  int failures = 0, timerEnded = 0;
  for (int round = 0; round < rounds; ++round) {
    // The records are made outside the timing, on both sides.
    std::vector<Ref<VXBackendRecord>> records;
    for (int n = 0; n < count; ++n) records.push_back(newRecord(*model, fields, round * count + n));
    auto start = Steady::now();
    for (const auto& record : records) {
      bool done = false;
      manager->createNewRecord(record, [&](const BackendRecordsManager::RecordResult& stored) {
        if (!stored.succeeded()) ++failures;
        done = true;
      });
      await([&] { return done; });
    }
    managerTimes.push_back(since(start));

    std::vector<Ref<VXBackendRecord>> linkedRecords;
    for (int n = 0; n < count; ++n) {
      auto record = newRecord(*linkedModel, linkedFields, round * count + n);
      record->getVariableWithUniqueId(home->uniqueId())
          ->setValue(VXBackendRecordReference::referenceWithFirebaseUniqueId(
              cityKey(round * count + n), "city " + std::to_string(round * count + n), city->uniqueId()));
      linkedRecords.push_back(record);
    }
    start = Steady::now();
    for (const auto& record : linkedRecords) {
      bool done = false;
      const auto one = Steady::now();
      manager->createNewRecord(record, [&](const BackendRecordsManager::RecordResult& stored) {
        if (!stored.succeeded()) ++failures;
        done = true;
      });
      await([&] { return done; });
      if (since(one) >= BackendRecordsManager::validateRecordChangeTimeout) ++timerEnded;
    }
    linkedTimes.push_back(since(start));

    std::vector<Ref<VXBackendRecord>> rawRecords;
    for (int n = 0; n < count; ++n) rawRecords.push_back(newRecord(*model, fields, round * count + n));
    start = Steady::now();
    for (const auto& record : rawRecords) {
      auto child = location->childByAutoId();
      bool written = false, read = false;
      child->setValue(record->getFirebaseDataToCreate(child->key().value_or("")),
                      [&](const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) {
                        if (error) ++failures;
                        written = true;
                      });
      await([&] { return written; });
      child->observeSingleEventOfType(
          static_cast<NSInteger>(DatabaseEventType::Value),
          [&](const Ref<FIRDataSnapshot>& snapshot, const std::optional<std::string>&) {
            if (!snapshot || !snapshot->exists()) ++failures;
            read = true;
          },
          [&](const Ref<NSError>&) {
            ++failures;
            read = true;
          });
      await([&] { return read; });
    }
    rawTimes.push_back(since(start));
    std::printf("round %d manager %.4f linked %.4f raw %.4f\n", round + 1, managerTimes.back(), linkedTimes.back(),
                rawTimes.back());
  }
  const double ours = median(managerTimes), raw = median(rawTimes), linked = median(linkedTimes);
  std::printf(
      "manager_creates %.4f\nraw_set_and_read %.4f\nratio %.2f\nlinked_creates %.4f\nlinked_ratio %.2f\n"
      "timer_ended %d\nfailures %d\n",
      ours, raw, ours / raw, linked, linked / ours, timerEnded, failures);
  return failures ? 1 : 0;
}
