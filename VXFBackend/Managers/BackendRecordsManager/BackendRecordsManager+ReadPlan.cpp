/*
 * Turns a list-read request into a MultipleRecordsPlan, in order: the location keys; then the
 * database ordering for the sort, or else for the condition; then whether the limit goes to the
 * database or the device; then what the device still does to the delivered order. Stored paths
 * come only from the caller's storedPathOf, and an empty result counts as none.
 */
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+ReadPlan.h"

#include <utility>

#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"

BackendRecordsManager::MultipleRecordsPlan BackendRecordsManager::MultipleRecordsPlan::of(
    const MultipleRecordsRequest& request, const StoredPathOf& storedPathOf) {
  MultipleRecordsPlan plan;
  plan.locationKeys.push_back(request.backendModelUniqueId);
  if (const auto& nested = request.nestedRecordsFetchInfo) {
    plan.locationKeys.push_back(nested->firebaseUniqueId);
    for (auto& component : NSStringVXVariablePath::pathComponents(nested->nestedPath))
      plan.locationKeys.push_back(std::move(component));
  }
  auto storedPath = [&](std::string_view path) -> std::optional<std::string> {
    auto stored = storedPathOf(path);
    if (!stored || stored->empty()) return std::nullopt;
    return stored;
  };

  const auto& sortBy = request.sortBy;
  const auto& condition = request.searchInfo;
  // The sort goes to the database only if any condition can share its path; when no stored form
  // exists, sortOrderPath stays none.
  if (sortBy && !sortBy->path.empty() && (!condition || condition->canBeUsedWithSortPath(sortBy->path)))
    plan.sortOrderPath = storedPath(sortBy->path);  // none: sorted on the device

  if (condition) {
    plan.condition = condition;
    if (!plan.sortOrderPath) {
      plan.conditionOrderPath = storedPath(condition->path());
      // With no ordering the condition's bounds cannot be asked, so the plan is refused.
      if (!plan.conditionOrderPath) plan.refusal = "search - no stored path for " + condition->path();
    }
  }

  // A limit of 0 is kept on the device: the database takes none.
  const auto& limit = request.limitResults;
  if (limit && *limit > 0) {
    // When the sort is done on the device, the database is given no limit: limiting first could
    // drop records that belong in the sorted result.
    if (!sortBy) plan.databaseLimit = DatabaseLimit{DatabaseLimit::End::first, *limit};
    else if (plan.sortOrderPath)
      plan.databaseLimit =
          DatabaseLimit{sortBy->ascending ? DatabaseLimit::End::first : DatabaseLimit::End::last, *limit};
  }
  // A limit of 0 ends up here as deviceLimit 0, so the read delivers no records.
  if (limit && !plan.databaseLimit) plan.deviceLimit = limit;

  if (sortBy && !plan.sortOrderPath) {
    plan.deviceOrder = DeviceOrder::sorted;
    plan.deviceSort = sortBy;
  } else if (sortBy && !sortBy->ascending) {
    plan.deviceOrder = DeviceOrder::reversed;
  }
  return plan;
}
