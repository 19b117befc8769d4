#pragma once
// Observing one key of one object. The observer is told synchronously after
// the object reports a change of that key. An observation ends when its
// handle is destroyed or the object goes; it is never called after either.
#include <functional>
#include <memory>
#include <string>

#include "Platform/Runtime/NSObject.h"

class KeyValueObservation {
 public:
  ~KeyValueObservation();
  KeyValueObservation(const KeyValueObservation&) = delete;
  KeyValueObservation& operator=(const KeyValueObservation&) = delete;
  struct Record;

 private:
  friend class KeyValueObserving;
  explicit KeyValueObservation(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  std::shared_ptr<Record> record_;
};

class KeyValueObserving {
 public:
  [[nodiscard]] static std::unique_ptr<KeyValueObservation> observe(const id& object, std::string key,
                                                                    std::function<void()> onChange);
  static void notify(const NSObject& object, std::string_view key);
  static void objectWillGo(const NSObject& object);
};
