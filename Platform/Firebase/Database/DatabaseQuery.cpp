/*
 * Applies a query's order, bounds and limits to the children of one location. Each child gets a
 * text sort key: its key, the value at a child path or its own value, followed by its key to break
 * ties. The start and end bounds become keys of the same form, so filtering is a plain string
 * comparison. select() filters, sorts and applies the limits; window() builds the value a listener
 * receives from that; description() writes the query's parameters as text.
 */
#include "Platform/Firebase/Database/DatabaseQuery.h"

#include <algorithm>

#include "Platform/Firebase/Values/DatabaseSortKey.h"

namespace {

std::string boundKey(const DatabaseQuery& query, const DatabaseQuery::Bound& bound, bool isStart) {
  std::string key;
  if (query.order == DatabaseQuery::Order::Key) {
    // Ordered by key, the bound is a key; a bound that is not a text is
    // refused where queries are made.
    return bound.value.kind() == DatabaseValue::Kind::String
               ? DatabaseSortKey::forKey(bound.value.stringValue())
               : (isStart ? DatabaseSortKey::minimumKey() : DatabaseSortKey::maximumKey());
  }
  key = DatabaseSortKey::forValue(bound.value);
  // Without a key, startAt(v) and endAt(v) both include every child of value v; with a key,
  // children of equal value are cut at that key.
  if (bound.key) key += DatabaseSortKey::forKey(*bound.key);
  else key += isStart ? DatabaseSortKey::minimumKey() : DatabaseSortKey::maximumKey();
  return key;
}

std::string describe(const DatabaseValue& value) { return value.toJSON(); }

}  // namespace

std::string DatabaseQuery::sortKey(const std::string& key, const DatabaseValue& child) const {
  switch (order) {
    case Order::Key: return DatabaseSortKey::forKey(key);
    // The value part comes first, so children with equal values fall back to key order.
    case Order::Child: return DatabaseSortKey::forValue(child.valueAt(childPath.keys())) + DatabaseSortKey::forKey(key);
    case Order::Value: return DatabaseSortKey::forValue(child) + DatabaseSortKey::forKey(key);
  }
  return {};
}

std::optional<std::string> DatabaseQuery::lowerSortKey() const {
  if (!start) return std::nullopt;
  return boundKey(*this, *start, true);
}

std::optional<std::string> DatabaseQuery::upperSortKey() const {
  if (!end) return std::nullopt;
  return boundKey(*this, *end, false);
}

std::vector<DatabaseValue::Child> DatabaseQuery::ordered(const DatabaseValue& location) const {
  std::vector<DatabaseValue::Child> children = location.children();
  if (order == Order::Key) return children;  // already in key order
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) keys.emplace_back(sortKey(children[i].first, children[i].second), i);
  // The pairs compare by sort key and then by position.
  std::sort(keys.begin(), keys.end());
  std::vector<DatabaseValue::Child> result;
  result.reserve(children.size());
  for (const auto& entry : keys) result.push_back(std::move(children[entry.second]));
  return result;
}

std::vector<DatabaseValue::Child> DatabaseQuery::select(const DatabaseValue& location) const {
  if (!location.isObject()) return {};
  std::vector<std::pair<std::string, const DatabaseValue::Child*>> keyed;
  keyed.reserve(location.children().size());
  const std::string lower = start ? boundKey(*this, *start, true) : std::string();
  const std::string upper = end ? boundKey(*this, *end, false) : std::string();
  for (const auto& child : location.children()) {
    std::string key = sortKey(child.first, child.second);
    // Both bounds are inclusive.
    if (start && key < lower) continue;
    if (end && key > upper) continue;
    keyed.emplace_back(std::move(key), &child);
  }
  if (order != Order::Key)
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // limitToFirst cuts the end first, then limitToLast keeps the tail of what is left. For example,
  // with 10 matches, first 5 and last 2 give from = 3 and to = 5, which selects children 3 and 4.
  size_t from = 0, to = keyed.size();
  if (limitToFirst) to = std::min(to, *limitToFirst);
  if (limitToLast && to - from > *limitToLast) from = to - *limitToLast;
  std::vector<DatabaseValue::Child> result;
  result.reserve(to - from);
  for (size_t i = from; i < to; ++i) result.push_back(*keyed[i].second);
  return result;
}

DatabaseValue DatabaseQuery::window(const DatabaseValue& location) const {
  if (selectsAll()) return location;
  // The children of a stored value hold no null and no empty object.
  std::vector<DatabaseValue::Child> children = select(location);
  // An empty selection is null, not an empty object, like a stored value.
  if (children.empty()) return DatabaseValue();
  return DatabaseValue::object(std::move(children));
}

std::string DatabaseQuery::description() const {
  std::string text;
  auto add = [&](const std::string& part) {
    if (!text.empty()) text += ' ';
    text += part;
  };
  switch (order) {
    case Order::Key:
      if (!selectsAll()) add("orderBy=$key");
      break;
    case Order::Child: add("orderBy=" + childPath.toString().substr(1)); break;
    case Order::Value: add("orderBy=$value"); break;
  }
  auto bound = [&](const char* name, const Bound& b) {
    std::string part = std::string(name) + "=" + describe(b.value);
    if (b.key) part += "," + *b.key;
    add(part);
  };
  // Equal bounds are written as a single equalTo.
  if (start && end && *start == *end) {
    bound("equalTo", *start);
  } else {
    if (start) bound("startAt", *start);
    if (end) bound("endAt", *end);
  }
  if (limitToFirst) add("limitToFirst=" + std::to_string(*limitToFirst));
  if (limitToLast) add("limitToLast=" + std::to_string(*limitToLast));
  return text;
}
