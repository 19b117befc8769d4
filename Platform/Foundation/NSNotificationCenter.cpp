/*
 * Keeps a mutex-guarded list of shared Observer records. Registering appends a record and returns
 * its token, and removing finds the record by token, flags it and erases it. Posting copies the
 * matching records under the lock, then calls their blocks after the lock is released, so a block
 * can register, remove or post again without deadlock.
 */
#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>
#include <atomic>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"

struct NSNotificationCenter::Observer {
  id token;
  std::string name;
  bool anySender;
  WeakRef<NSObject> sender;
  NSNotificationCenter::Block block;
  // Atomic because removeObserver sets it under the lock while a post on another thread reads it
  // without the lock; a post that copied this record before removal then skips it.
  std::atomic<bool> removed{false};

  bool matches(const NSNotification& notification) const {
    if (!name.empty() && name != notification.name()) return false;
    if (anySender) return true;
    // Same object: same owner. The poster keeps the object alive.
    const id& object = notification.object();
    // An expired sender still holds its old control block, so a new object that happens to sit at
    // the same address never matches.
    return object && !sender.owner_before(object) && !object.owner_before(sender);
  }
};

Ref<NSNotificationCenter> NSNotificationCenter::defaultCenter() {
  static const Ref<NSNotificationCenter> center = std::make_shared<NSNotificationCenter>();
  return center;
}

id NSNotificationCenter::addObserverForName(std::string_view name, const id& object, Block block) {
  auto observer = std::make_shared<Observer>();
  observer->token = std::make_shared<NSObject>();
  observer->name = name;
  observer->anySender = object == nullptr;
  observer->sender = object;
  observer->block = std::move(block);
  std::lock_guard lock(mutex_);
  observers_.push_back(observer);
  return observer->token;
}

void NSNotificationCenter::removeObserver(const id& token) {
  // Declared before the lock_guard so it is destroyed after the unlock: if this was the last
  // reference, the record's block and captures are destroyed outside the mutex.
  std::shared_ptr<Observer> removed;  // released after the lock
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(observers_.begin(), observers_.end(),
                                  [&](const auto& observer) { return observer->token == token; });
  if (found == observers_.end()) return;
  removed = *found;
  removed->removed = true;
  observers_.erase(found);
}

void NSNotificationCenter::postNotification(const Ref<NSNotification>& notification) {
  if (!notification) return;
  std::vector<std::shared_ptr<Observer>> receivers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& observer : observers_) {
      if (observer->matches(*notification)) receivers.push_back(observer);
    }
  }
  for (const auto& observer : receivers) {
    if (!observer->removed && observer->block) observer->block(notification);
  }
}

void NSNotificationCenter::postNotificationName(std::string_view name, const id& object, Ref<NSDictionary> userInfo) {
  postNotification(std::make_shared<NSNotification>(std::string(name), object, std::move(userInfo)));
}
