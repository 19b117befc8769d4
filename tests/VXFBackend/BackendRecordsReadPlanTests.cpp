// The plan of a list read, from a table of requests: where the sort, the
// condition and the limit go, without a database or an application.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+ReadPlan.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"

namespace BackendRecordsReadPlanTests {

namespace {

using Manager = BackendRecordsManager;
using Plan = Manager::MultipleRecordsPlan;
using Request = Manager::MultipleRecordsRequest;
using SearchInfo = Manager::SearchInfo;
using IntMode = SearchInfo::CompareMode::Int;

/// The stored paths of the table's model: "age" and "home|population" have
/// one, "nick" has an empty one, any other path none.
std::optional<std::string> storedPathOf(std::string_view path) {
  // std::less<> allows find with a string_view key without building a std::string. "nick" maps to
  // an empty stored path, which the plan treats like a missing one.
  static const std::map<std::string, std::string, std::less<>> stored{
      {"age", "A"}, {"home|population", "H/P"}, {"nick", ""}};
  auto found = stored.find(path);
  if (found == stored.end()) return std::nullopt;
  return found->second;
}

/// A read of the model "M".
Request ask(std::shared_ptr<const SearchInfo> condition, std::optional<Manager::SortBy> sortBy,
            std::optional<NSUInteger> limit) {
  // Request fields, in order: the model, no nested info, the condition, the sort and the limit.
  return Request{"M", std::nullopt, std::move(condition), std::move(sortBy), limit};
}

std::shared_ptr<const SearchInfo> atLeast(const std::string& path) {
  // The compared value does not matter to the plan. Only the condition's path is looked up.
  return std::make_shared<const SearchInfo>(path, IntMode::greaterThanOrEqual, NSNumber::numberWithLongLong(3));
}

/// The plan in one line: the location, what the database is asked, what the
/// device does, or why nothing can be asked.
std::string describe(const Plan& plan) {
  // The text always starts with the location keys. A refusal returns early, so no other part of a
  // refused plan is shown.
  std::string text = "at";
  for (const auto& key : plan.locationKeys) text += " " + key;
  if (plan.refusal) return text + "; refused: " + *plan.refusal;
  if (plan.sortOrderPath) text += "; order " + *plan.sortOrderPath;
  if (plan.condition) text += "; condition " + plan.condition->path();
  if (plan.conditionOrderPath) text += " ordering " + *plan.conditionOrderPath;
  // A database limit is printed as "first n" or "last n", depending on which end of the query's
  // order it keeps.
  if (const auto& limit = plan.databaseLimit)
    text += std::string(limit->end == Plan::DatabaseLimit::End::first ? "; first " : "; last ") +
            std::to_string(limit->count);
  switch (plan.deviceOrder) {
    case Plan::DeviceOrder::asDelivered: break;
    case Plan::DeviceOrder::reversed: text += "; device reverses"; break;
    case Plan::DeviceOrder::sorted:
      // deviceSort is read only in the sorted case, where the plan is expected to hold it.
      text += "; device sorts " + plan.deviceSort->path + (plan.deviceSort->ascending ? " up" : " down");
      break;
  }
  // A device limit means all matching records are fetched and the device keeps the first n after
  // its own ordering.
  if (plan.deviceLimit) text += "; device keeps " + std::to_string(*plan.deviceLimit);
  return text;
}

}  // namespace

// For example, a descending sort on age with limit 2 becomes an ascending query on the stored path
// "A" for the last 2, which the device then reverses. A limit of 0 is never sent to the database.
TEST(MultipleRecordsPlan, PlacesTheSortTheConditionAndTheLimit) {
  const Manager::SortBy byAgeUp{"age", true}, byAgeDown{"age", false}, byHomeUp{"home|population", true};
  struct Case {
    const char* name;
    Request request;
    std::string plan;
  };
  const Case cases[] = {
      {"nothing but the model", ask(nullptr, {}, {}), "at M"},
      {"nested records", {"M", Manager::MultipleNestedRecordsFetchInfo{"P", "a|b"}, nullptr, {}, {}}, "at M P a b"},
      {"a limit alone: the first n by key", ask(nullptr, {}, 3), "at M; first 3"},
      {"a limit of 0 stays on the device", ask(nullptr, {}, 0), "at M; device keeps 0"},
      {"an ascending sort with a limit", ask(nullptr, byAgeUp, 2), "at M; order A; first 2"},
      {"a descending sort: the last n, reversed", ask(nullptr, byAgeDown, 2), "at M; order A; last 2; device reverses"},
      {"a sort without a stored path", ask(nullptr, Manager::SortBy{"ghost", false}, 2),
       "at M; device sorts ghost down; device keeps 2"},
      {"a sort on an empty stored path", ask(nullptr, Manager::SortBy{"nick", true}, {}), "at M; device sorts nick up"},
      {"a sort on an empty path", ask(nullptr, Manager::SortBy{"", true}, {}), "at M; device sorts  up"},
      {"a condition on the sort path shares its order", ask(atLeast("age"), byAgeDown, 4),
       "at M; order A; condition age; last 4; device reverses"},
      {"a condition on another path orders the query; the sort and limit go to the device",
       ask(atLeast("age"), byHomeUp, 5),
       "at M; condition age ordering A; device sorts home|population up; device keeps 5"},
      {"a condition without a sort: the first n in its order", ask(atLeast("home|population"), {}, 4),
       "at M; condition home|population ordering H/P; first 4"},
      {"a condition without a stored path cannot be asked", ask(atLeast("ghost"), byAgeUp, 1),
       "at M; refused: search - no stored path for ghost"},
      {"nor can one on the sort path when neither has a stored form",
       ask(atLeast("nick"), Manager::SortBy{"nick", true}, {}), "at M; refused: search - no stored path for nick"},
  };
  // Plan::of gets the stored-path lookup as a function, so these cases need no model or database.
  for (const auto& c : cases) EXPECT_EQ(describe(Plan::of(c.request, storedPathOf)), c.plan) << c.name;
}

}  // namespace BackendRecordsReadPlanTests
