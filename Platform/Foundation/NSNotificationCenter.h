#pragma once
// Delivers notifications to the observers registered for them.
//
// Posting is synchronous, on the posting thread. Observers run in the order
// they registered; one removed during a post is not called after its
// removal, one added during a post first hears the next post. Registering
// and removing are safe from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class NSNotification;

class NSNotificationCenter : public NSObject {
  VX_OBJECT(NSNotificationCenter, NSObject)
 public:
  using Block = std::function<void(const Ref<NSNotification>&)>;

  static Ref<NSNotificationCenter> defaultCenter();

  /// Calls `block` for notifications named `name` (empty: any name) sent by
  /// `object` (none: any sender; matched by identity and not kept alive).
  /// Returns the token that removeObserver takes; the center keeps the
  /// observation until then.
  id addObserverForName(std::string_view name, const id& object, Block block);
  void removeObserver(const id& token);

  void postNotification(const Ref<NSNotification>& notification);
  void postNotificationName(std::string_view name, const id& object = nullptr, Ref<NSDictionary> userInfo = nullptr);

 private:
  struct Observer;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Observer>> observers_;
};
