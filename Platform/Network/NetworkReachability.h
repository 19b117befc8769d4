#pragma once
// Whether the network can be reached, as the device's network settings say.
//
// The answer is the machine's once followMachine() has been called (the host
// calls it at start): reachable while an interface other than loopback is up
// and has a default route, IPv4 or IPv6, as the kernel's routing tables say.
// A watcher thread listens to the kernel's link, address and route changes
// (netlink) and, when the answer changes, posts
// NetworkReachabilityDidChangeNotification on the main loop, as the device
// does when a network comes or goes.
//
// setReachable() forces an answer instead (the host's --offline and
// "network off|on", tests) until followMachine() is called again. Before
// either is called the network counts as reachable.
//
// While the network is not reachable, HTTP(S) fetches fail at once as
// offline, without being sent. Safe from any thread.
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

inline constexpr std::string_view NetworkReachabilityDidChangeNotification = "NetworkReachabilityDidChangeNotification";

class NetworkReachability {
 public:
  /// Where the machine's routing tables are read (in the kernel's text
  /// format), each time they are looked at; an empty path is a table
  /// without routes.
  struct RouteTables {
    std::string ipv4 = "/proc/net/route";
    std::string ipv6 = "/proc/net/ipv6_route";
    /// The IPv4 table itself, read once already, in place of `ipv4`.
    std::optional<std::string> ipv4Text = std::nullopt;

    /// That IPv4 table (a file the user gave, read once), and no IPv6 table.
    static RouteTables given(std::string ipv4Text) { return {"", "", std::move(ipv4Text)}; }
  };

  static bool isReachable() { return reachable_.load(); }
  /// Forces the answer; the machine is no longer followed.
  static void setReachable(bool reachable);
  /// Takes the machine's answer now and keeps following it.
  static void followMachine(RouteTables tables);
  static void followMachine() { followMachine(RouteTables()); }
  static bool isFollowingMachine() { return following_.load(); }

  /// Whether the tables hold a usable default route through one of
  /// `upInterfaces` (loopback never counts).
  static bool hasDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table,
                              const std::set<std::string>& upInterfaces);
  /// The names of the interfaces that are up and running.
  static std::set<std::string> upInterfaces();
  /// Reads the tables again (the watcher, on each change the kernel tells);
  /// when the machine is followed and the answer changed, stores it and
  /// tells the main loop.
  static void refresh();

 private:
  static inline std::atomic<bool> reachable_{true};
  static inline std::atomic<bool> following_{false};
};
