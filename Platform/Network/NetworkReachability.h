#pragma once
// Whether the network can be reached, as the device's network settings say.
// On this machine the network is reachable unless the host runs with
// --offline or its script says "network off" ("network on" restores it),
// so an app can be tried offline. While it is not reachable, HTTP(S)
// fetches fail at once as offline, without being sent.
//
// Safe from any thread.
#include <atomic>

class NetworkReachability {
 public:
  static bool isReachable() { return reachable_.load(); }
  static void setReachable(bool reachable) { reachable_.store(reachable); }

 private:
  static inline std::atomic<bool> reachable_{true};
};
