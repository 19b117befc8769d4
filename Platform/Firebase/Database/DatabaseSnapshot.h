#pragma once
// What a listener or a single read gets: a location, its value (for a
// query, the children it selects) and the order its children are listed in.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

struct DatabaseSnapshot {
  DatabasePath path;
  DatabaseValue value;
  /// Orders the children; a child's own snapshot lists in key order.
  DatabaseQuery order;

  bool exists() const { return !value.isEmpty(); }
  std::string key() const { return path.key(); }
  /// The children in the query's order.
  std::vector<DatabaseSnapshot> children() const;
  /// The snapshot of a location below this one.
  DatabaseSnapshot child(const DatabasePath& relative) const;
};

/// The kinds of events a listener asks for, by the raw values callers use.
enum class DatabaseEventType : long long {
  ChildAdded = 0,
  ChildRemoved = 1,
  ChildChanged = 2,
  ChildMoved = 3,
  Value = 4,
};

struct DatabaseEvent {
  DatabaseEventType type;
  DatabaseSnapshot snapshot;
  /// For child events: the key of the child before this one in the query's
  /// order, none when it is the first.
  std::optional<std::string> previousKey;
};
