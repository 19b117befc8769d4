/*
 * Makes child snapshots: children() lists them in this snapshot's query order, and each child gets
 * a default query, so it lists in key order.
 */
#include "Platform/Firebase/Database/DatabaseSnapshot.h"

std::vector<DatabaseSnapshot> DatabaseSnapshot::children() const {
  std::vector<DatabaseSnapshot> result;
  if (!value.isObject()) return result;
  for (auto& [key, child] : order.ordered(value))
    result.push_back({path.child(key), std::move(child), DatabaseQuery()});
  return result;
}

DatabaseSnapshot DatabaseSnapshot::child(const DatabasePath& relative) const {
  return {path.child(relative), value.valueAt(relative.keys()), DatabaseQuery()};
}
