// Backend records decoded from the embedded store and sorted on the device,
// one measurement per run, printed as "name seconds" lines for
// compare_backend_records.py, which times Python doing the same work beside
// it.
//
//   backend_records_bench N DIR
//
// Writes N person records (ten fields each, and a copy of the related city
// record under the to-one field "home") at data/<person model id>, reads
// that location back in one read, and measures:
//   decode  each child snapshot into a record and the record into a model
//           (related city records become nested models);
//   sort    the N records by the path home|population (the related city's
//           number), ascending.
// Each is done twice: the first pass is printed as "..._cold", the second,
// in memory the first freed, as the figure compared. It writes the
// location's JSON text to DIR/records.json, and the keys the Python side
// needs to DIR/keys.txt, both outside the timing.
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

// Page faults of the process so far (minor ones: pages taken fresh).
long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Bytes the heap has handed out and not taken back.
size_t heapInUse() { return mallinfo2().uordblks; }

Ref<VXVariable> field(VXBackendModel& model, const std::string& name, ObjCClass* cls) {
  auto variable = VXVariable::variableWithClass(cls);
  variable->setDisplayName(name);
  model.setVariable(variable);
  return variable;
}

struct Models {
  Ref<VXBackendModel> city, person;
  Ref<VXVariable> population, home;
  std::vector<std::pair<Ref<VXVariable>, int>> personFields;  // and which value each gets
};

Models makeModels() {
  Models m;
  m.city = VXBackendModel::backendModel();
  m.population = field(*m.city, "population", NSNumber::staticClass());
  field(*m.city, "country", NSString::staticClass());
  m.person = VXBackendModel::backendModel();
  m.personFields = {
      {field(*m.person, "age", NSNumber::staticClass()), 0},   {field(*m.person, "score", NSNumber::staticClass()), 1},
      {field(*m.person, "email", NSString::staticClass()), 2}, {field(*m.person, "notes", NSString::staticClass()), 3},
      {field(*m.person, "born", NSDate::staticClass()), 4},    {field(*m.person, "site", NSURL::staticClass()), 5},
      {field(*m.person, "tint", UIColor::staticClass()), 6}};
  m.home = VXVariable::variableWithVxObjectUniqueId(m.city->uniqueId());
  m.home->setDisplayName("home");
  m.person->setVariable(m.home);
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(m.city);
  archive->setBackendModel(m.person);
  auto application = VXApplication::application();
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
  VXApplication::setCurrent(application);
  return m;
}

DatabaseValue fieldValue(int kind, int n) {
  switch (kind) {
    case 0: return DatabaseValue::number(n % 90);
    case 1: return DatabaseValue::number(n * 0.5);
    case 2: return DatabaseValue::string("user" + std::to_string(n) + "@example.com");
    case 3: return DatabaseValue::string("some notes about record " + std::to_string(n));
    case 4: return DatabaseValue::number(1700000000000.0 + n);
    case 5: return DatabaseValue::string("https://example.com/users/" + std::to_string(n));
    default: return DatabaseValue::string(n % 2 ? "#FF8000FF" : "#0080FF80");
  }
}

std::string key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "r%07d", n);
  return text;
}

DatabaseValue cityRecord(const Models& m, int c) {
  return DatabaseValue::object({{"id", DatabaseValue::string("c" + std::to_string(c))},
                                {"class", DatabaseValue::string(m.city->uniqueId())},
                                {"name", DatabaseValue::string("city " + std::to_string(c))},
                                {"createdAt", DatabaseValue::number(1600000000000.0 + c)},
                                {"updatedAt", DatabaseValue::number(1600000000000.0 + c)},
                                {m.population->uniqueId(), DatabaseValue::number((c * 7919) % 1000)}});
}

DatabaseValue personRecord(const Models& m, int n) {
  std::vector<DatabaseValue::Child> fields = {{"id", DatabaseValue::string(key(n))},
                                              {"class", DatabaseValue::string(m.person->uniqueId())},
                                              {"name", DatabaseValue::string("name " + std::to_string(n))},
                                              {"createdAt", DatabaseValue::number(1700000000000.0 + n)},
                                              {"updatedAt", DatabaseValue::number(1700000000000.0 + n)}};
  for (const auto& [variable, kind] : m.personFields) fields.emplace_back(variable->uniqueId(), fieldValue(kind, n));
  // One person in fifty has no home.
  if (n % 50 != 7) fields.emplace_back(m.home->uniqueId(), cityRecord(m, n % 100));
  return DatabaseValue::object(std::move(fields));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s N DIR\n", argv[0]);
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const std::string dir = argv[2];
  registerVXFBackend();
  Models m = makeModels();
  DatabasePath location({"data", m.person->uniqueId()});
  {
    std::filesystem::create_directories(dir + "/bench");
    DatabaseStore store(dir + "/bench/backend.sqlite");
    std::vector<DatabaseValue::Child> records;
    for (int n = 0; n < count; ++n) records.emplace_back(key(n), personRecord(m, n));
    store.begin();
    store.set(location, DatabaseValue::object(std::move(records)));
    store.commit();
  }
  std::string error;
  auto database = Database::open(dir, "bench", &error);
  if (!database) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::optional<DatabaseSnapshot> read;
  database->getValue(location, DatabaseQuery(), [&](const DatabaseSnapshot& snapshot) { read = snapshot; });
  while (!read) {
    database->waitUntilIdle();
    RunLoop::main().runUntilIdle();
  }
  std::ofstream(dir + "/records.json") << read->value.toJSON();
  std::ofstream(dir + "/keys.txt") << m.home->uniqueId() << "\n" << m.population->uniqueId() << "\n";
  auto snapshot = FIRDataSnapshot::make(nullptr, std::move(*read));

  // Two passes: the first takes fresh memory from the system (a page fault
  // for each page touched, which this machine's virtualisation makes
  // costly), the second reuses what the first freed, as an app that reads
  // lists again does. Both are printed; the second is what is compared.
  const std::string path = m.home->uniqueId() + "|" + m.population->uniqueId();
  double decode[2], sort[2];
  long faults[2];
  size_t heap[2];
  ArrayVXBackendRecord::Records records;
  std::vector<Ref<VXBackendModel>> models;
  for (int pass = 0; pass < 2; ++pass) {
    records.clear();
    models.clear();
    const long faultsBefore = pageFaults();
    const size_t heapBefore = heapInUse();
    auto start = Steady::now();
    for (const Ref<FIRDataSnapshot>& child : snapshot->children()) {
      auto record = VXBackendRecord::recordWithFirebaseDataSnapshot(child);
      models.push_back(record->generateBackendModelWithValues());
      records.push_back(std::move(record));
    }
    decode[pass] = since(start);
    faults[pass] = pageFaults() - faultsBefore;
    heap[pass] = heapInUse() - heapBefore;
    if (records.size() != static_cast<size_t>(count) || !models.back()) {
      std::fprintf(stderr, "decoded %zu records of %d\n", records.size(), count);
      return 1;
    }
    start = Steady::now();
    ArrayVXBackendRecord::sortByPath(records, path, true);
    sort[pass] = since(start);
  }
  std::printf("decode_cold %.6f\ndecode %.6f\nsort_cold %.6f\nsort %.6f\nfirst %s\nlast %s\n", decode[0], decode[1],
              sort[0], sort[1], records.front()->firebaseUniqueId().value_or("-").c_str(),
              records.back()->firebaseUniqueId().value_or("-").c_str());
  // What the first decoding took: its page faults, and the heap bytes that
  // its records and models keep.
  std::printf("decode_cold_faults %ld\ndecode_faults %ld\ndecode_heap_bytes %zu\n", faults[0], faults[1], heap[0]);
  return 0;
}
