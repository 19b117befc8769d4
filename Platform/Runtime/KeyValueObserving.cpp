/*
 * Keeps one table for the whole process of observations, keyed by object address. observe adds a
 * shared record and flags the object as observed. notify calls the matching records' callbacks
 * outside the lock. Destroying an observation and objectWillGo both mark records inactive, so
 * callbacks already collected are skipped.
 */
#include "Platform/Runtime/KeyValueObserving.h"

#include <mutex>
#include <unordered_map>
#include <vector>

struct KeyValueObservation::Record {
  const NSObject* object;
  std::string key;
  std::function<void()> onChange;
  bool active = true;  // guarded by the table's mutex
};

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<const NSObject*, std::vector<std::shared_ptr<KeyValueObservation::Record>>> byObject;
};

Table& table() {
  // It is never destroyed, so it stays usable during exit.
  static auto* const instance = new Table();
  return *instance;
}

}  // namespace

std::unique_ptr<KeyValueObservation> KeyValueObserving::observe(const id& object, std::string key,
                                                                std::function<void()> onChange) {
  auto record = std::make_shared<KeyValueObservation::Record>(
      KeyValueObservation::Record{object.get(), std::move(key), std::move(onChange)});
  Table& t = table();
  {
    std::lock_guard lock(t.mutex);
    t.byObject[object.get()].push_back(record);
  }
  object->observed_.store(true, std::memory_order_release);
  return std::unique_ptr<KeyValueObservation>(new KeyValueObservation(std::move(record)));
}

KeyValueObservation::~KeyValueObservation() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // objectWillGo may already have marked it inactive and dropped the object's entry, leaving
  // nothing to erase.
  if (!record_->active) return;
  record_->active = false;
  auto it = t.byObject.find(record_->object);
  if (it == t.byObject.end()) return;
  std::erase(it->second, record_);
  if (it->second.empty()) t.byObject.erase(it);
}

void KeyValueObserving::notify(const NSObject& object, std::string_view key) {
  // Matches are copied under the lock and called after it, so a callback can observe or unobserve
  // without deadlocking on the mutex.
  std::vector<std::shared_ptr<KeyValueObservation::Record>> matching;
  Table& t = table();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.byObject.find(&object);
    if (it == t.byObject.end()) return;
    for (auto& record : it->second)
      if (record->key == key) matching.push_back(record);
  }
  for (auto& record : matching) {
    bool active;
    {
      std::lock_guard lock(t.mutex);
      // This is checked again for each record because an earlier callback may have ended this
      // observation.
      active = record->active;
    }
    if (active) record->onChange();
  }
}

void KeyValueObserving::objectWillGo(const NSObject& object) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.byObject.find(&object);
  if (it == t.byObject.end()) return;
  for (auto& record : it->second) record->active = false;
  t.byObject.erase(it);
}
