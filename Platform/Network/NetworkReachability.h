#pragma once
// Whether the network can be reached, as the device's network settings say.
// On this machine the network is reachable unless the host runs with
// --offline or its script says "network off" ("network on" restores it),
// so an app can be tried offline. While it is not reachable, HTTP(S)
// fetches fail at once as offline, without being sent.
//
// Safe from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class NetworkReachability {
 public:
  using Observer = std::function<void(bool reachable)>;

  static bool isReachable() { return reachable_.load(); }
  static void setReachable(bool reachable) {
    if (reachable_.exchange(reachable) == reachable) return;
    std::vector<Observer> observers;
    {
      std::lock_guard lock(observersMutex_);
      for (const auto& entry : observers_) observers.push_back(entry.second);
    }
    for (const auto& observer : observers) observer(reachable);
  }

  /// Calls `observer` after each change of the answer, on the thread that
  /// made the change. Answers a token for removeObserver.
  static uint64_t addObserver(Observer observer) {
    std::lock_guard lock(observersMutex_);
    observers_.emplace(++lastToken_, std::move(observer));
    return lastToken_;
  }
  static void removeObserver(uint64_t token) {
    std::lock_guard lock(observersMutex_);
    observers_.erase(token);
  }

 private:
  static inline std::atomic<bool> reachable_{true};
  static inline std::mutex observersMutex_;
  static inline std::map<uint64_t, Observer> observers_;
  static inline uint64_t lastToken_ = 0;
};
