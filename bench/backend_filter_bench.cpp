// Backend records filtered on the device by resolved search conditions,
// printed as "name seconds" lines for compare_backend_filter.py, which times
// Python doing the same work beside it.
//
//   backend_filter_bench N DIR [PASSES]
//
// Decodes N person records (a snapshot of data/<person model id>, made in
// memory) and measures the four conditions below applied one after the
// other, each with the record filter, as a condition group applies the
// conditions the database does not take:
//
//   age    number  greaterThanOrEqual 18
//   rank   int     lessThan 900
//   email  string  containsCaseInsensitive "MAIL"
//   born   date    greaterThan 1,700,000,003,000 ms
//
// Each pass filters the same decoded records; the median of PASSES passes
// (default 7) is printed as "filter", the first pass as "filter_cold". It
// writes the location's JSON text to DIR/records.json and the fields' keys
// to DIR/keys.txt, outside the timing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearch.h"
#include "VXFBackend/VXFBackendRegistration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace {

using Steady = std::chrono::steady_clock;
using CompareMode = BackendSearch::CompareMode;

double since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s N DIR [PASSES]\n", argv[0]);
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const std::string dir = argv[2];
  const int passes = argc > 3 ? std::max(1, std::stoi(argv[3])) : 7;
  registerVXFBackend();

  auto person = VXBackendModel::backendModel();
  const std::string age = field(*person, "age", NSNumber::staticClass());
  const std::string rank = field(*person, "rank", IntNumber::staticClass());
  const std::string email = field(*person, "email", NSString::staticClass());
  const std::string born = field(*person, "born", NSDate::staticClass());
  const std::string notes = field(*person, "notes", NSString::staticClass());
  auto archive = ArchivedBackendModelsIndexer::indexer();
  archive->setBackendModel(person);
  auto application = VXApplication::application();
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
  VXApplication::setCurrent(application);

  std::vector<DatabaseValue::Child> children;
  for (int n = 0; n < count; ++n) {
    const char* domains[] = {"@example.com", "@Mail.example.org", "@post.example.net", "@MAILBOX.test"};
    children.emplace_back(
        key(n),
        DatabaseValue::object({{"id", DatabaseValue::string(key(n))},
                               {"class", DatabaseValue::string(person->uniqueId())},
                               {"name", DatabaseValue::string("name " + std::to_string(n))},
                               {"createdAt", DatabaseValue::number(1700000000000.0 + n)},
                               {"updatedAt", DatabaseValue::number(1700000000000.0 + n)},
                               {age, DatabaseValue::number((n * 37) % 90)},
                               {rank, DatabaseValue::number((n * 7919) % 1000)},
                               {email, DatabaseValue::string("user" + std::to_string(n) + domains[n % 4])},
                               {born, DatabaseValue::number(1700000000000.0 + (n % 10) * 1000)},
                               {notes, DatabaseValue::string("some notes about record " + std::to_string(n))}}));
  }
  DatabaseValue all = DatabaseValue::object(std::move(children)).normalized();
  std::ofstream(dir + "/records.json") << all.toJSON();
  std::ofstream(dir + "/keys.txt") << age << "\n" << rank << "\n" << email << "\n" << born << "\n";
  auto snapshot =
      FIRDataSnapshot::make(nullptr, DatabaseSnapshot{DatabasePath({"data", person->uniqueId()}), std::move(all), {}});
  ArrayVXBackendRecord::Records records;
  for (const Ref<FIRDataSnapshot>& child : snapshot->children())
    records.push_back(VXBackendRecord::recordWithFirebaseDataSnapshot(child));
  if (records.size() != static_cast<size_t>(count) || !records.back()) {
    std::fprintf(stderr, "decoded %zu records of %d\n", records.size(), count);
    return 1;
  }

  // The conditions as a request resolves them when it starts.
  const BackendSearch::FullSearchInfo conditions[] = {
      {age, CompareMode::Number::greaterThanOrEqual, NSNumber::numberWithInt(18)},
      {rank, CompareMode::Int::lessThan, NSNumber::numberWithInt(900)},
      {email, CompareMode::String::containsCaseInsensitive, NSString::stringWithUTF8String("MAIL")},
      {born, CompareMode::Date::greaterThan, NSDate::dateWithTimeIntervalSince1970(1700000003.0)},
  };
  std::vector<double> times;
  ArrayVXBackendRecord::Records kept;
  for (int pass = 0; pass < passes; ++pass) {
    kept.clear();
    auto start = Steady::now();
    kept = ArrayVXBackendRecord::filterByFullSearchInfos(records, conditions[0]);
    for (size_t c = 1; c < std::size(conditions); ++c)
      kept = ArrayVXBackendRecord::filterByFullSearchInfos(kept, conditions[c]);
    times.push_back(since(start));
  }
  const double cold = times.front();
  std::sort(times.begin(), times.end());
  std::printf("filter_cold %.6f\nfilter %.6f\nkept %zu\nfirst %s\nlast %s\n", cold, times[times.size() / 2],
              kept.size(), kept.empty() ? "-" : kept.front()->firebaseUniqueId().value_or("-").c_str(),
              kept.empty() ? "-" : kept.back()->firebaseUniqueId().value_or("-").c_str());
  return 0;
}
