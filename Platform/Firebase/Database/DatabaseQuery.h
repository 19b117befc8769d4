#pragma once
// What a query selects at a location: an order (by key, by a child's value,
// by the value), optional bounds on that order and a limit from either end.
//
// Children sort by their order value, ties by key. A bound is a value and,
// optionally, a key: startAt(v, k) keeps the children at or after (v, k),
// startAt(v) those at or after v with any key; endAt likewise before.
// Ordered by key, the bound's value is the key itself (a text).
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

struct DatabaseQuery {
  enum class Order { Key, Child, Value };
  struct Bound {
    DatabaseValue value;
    std::optional<std::string> key;
    bool operator==(const Bound&) const = default;
  };

  Order order = Order::Key;
  /// The child whose value orders the children (Order::Child).
  DatabasePath childPath;
  std::optional<Bound> start;
  std::optional<Bound> end;
  std::optional<size_t> limitToFirst;
  std::optional<size_t> limitToLast;

  /// No bound and no limit: every child, in key order.
  bool selectsAll() const { return !start && !end && !limitToFirst && !limitToLast; }
  /// The same children in the same order, whatever the data.
  bool operator==(const DatabaseQuery&) const = default;
  /// A text that names the query ("" when it selects all, in key order), as
  /// shown to users: "orderBy=createdAt limitToLast=20".
  std::string description() const;

  /// The sort keys of the bounds: a child is selected when its sort key is
  /// within them (none: open at that end).
  std::optional<std::string> lowerSortKey() const;
  std::optional<std::string> upperSortKey() const;
  /// The byte key a child sorts by (see DatabaseSortKey.h).
  std::string sortKey(const std::string& key, const DatabaseValue& child) const;
  /// The children of `location` the query selects, in query order.
  std::vector<DatabaseValue::Child> select(const DatabaseValue& location) const;
  /// The children of a value in this query's order, none left out.
  std::vector<DatabaseValue::Child> ordered(const DatabaseValue& location) const;
  /// The selected children as an object value (null when none).
  DatabaseValue window(const DatabaseValue& location) const;
};
