/*
 * Decides whether the network is reachable by looking for a usable default route in IPv4 and IPv6
 * route tables in the kernel's text format, or takes a value forced by setReachable. followMachine
 * stores the tables, computes the first answer under stateMutex and starts one watcher thread. The
 * watcher calls refresh on each netlink link, address or route change. refresh recomputes, and
 * only when the answer flips does it post NetworkReachabilityDidChangeNotification on the main run
 * loop. setReachable stops following, so later refreshes do nothing.
 */
#include "Platform/Network/NetworkReachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

constexpr unsigned kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned kRouteReject = 0x0200;  // RTF_REJECT

std::mutex& stateMutex() {
  static std::mutex mutex;
  return mutex;
}

/// The tables followed; guarded by stateMutex().
NetworkReachability::RouteTables& followedTables() {
  static NetworkReachability::RouteTables tables;
  return tables;
}

std::string contentsOf(const std::string& path) {
  // An empty path reads as empty text, which holds no route.
  if (path.empty()) return {};
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// Whether the followed tables hold a default route now.
bool followedTablesRoute() {
  const NetworkReachability::RouteTables& tables = followedTables();
  // ipv4Text, when set, is read in place of the ipv4 file. Callers hold stateMutex.
  return NetworkReachability::hasDefaultRoute(tables.ipv4Text ? *tables.ipv4Text : contentsOf(tables.ipv4),
                                              contentsOf(tables.ipv6), NetworkReachability::upInterfaces());
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // find_first_of answers npos for the last field; min caps it at the line's end.
    const size_t end = std::min(line.find_first_of(" \t", start), line.size());
    fields.push_back(line.substr(start, end - start));
    at = end;
  }
  return fields;
}

bool hexValue(std::string_view text, unsigned& value) {
  // The whole field must parse, so "0003" gives 3 but "0003x" fails.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

// An empty field does not count, so a blank column never looks like a default route.
bool allZero(std::string_view hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos; }

/// Calls `row` with the fields of each line of `table` after `skip` lines.
template <typename Row> bool anyRow(std::string_view table, size_t skip, Row row) {
  size_t at = 0;
  for (size_t index = 0; at < table.size(); ++index) {
    // A last line without a newline ends at the text's end; at then passes size and the loop
    // stops.
    const size_t end = std::min(table.find('\n', at), table.size());
    const std::string_view line = table.substr(at, end - at);
    at = end + 1;
    if (index >= skip && row(fieldsOf(line))) return true;
  }
  return false;
}

/// Wakes on the kernel's link, address and route changes and reads the
/// tables again. Without netlink (a restricted sandbox) nothing is watched
/// and the answer taken at start stays.
class MachineWatcher {
 public:
  MachineWatcher() {
    // Non-blocking, so the drain loop in watch ends once nothing is queued.
    netlink_ = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    stop_ = eventfd(0, EFD_CLOEXEC);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    // If any step fails, no thread starts and the first answer stays; the destructor still closes
    // what opened.
    if (netlink_ < 0 || stop_ < 0 || bind(netlink_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    thread_ = std::thread([this] { watch(); });
  }
  ~MachineWatcher() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)!write(stop_, &one, sizeof one);
      thread_.join();
    }
    if (netlink_ >= 0) close(netlink_);
    if (stop_ >= 0) close(stop_);
  }
  MachineWatcher(const MachineWatcher&) = delete;
  MachineWatcher& operator=(const MachineWatcher&) = delete;

 private:
  void watch() {
    pollfd waits[2] = {{netlink_, POLLIN, 0}, {stop_, POLLIN, 0}};
    char buffer[8192];
    for (;;) {
      if (poll(waits, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // The stop is checked before draining, so the join is not held up by queued messages.
      if (waits[1].revents) return;
      // Only that something changed matters; an overflow (ENOBUFS) too.
      for (;;) {
        const ssize_t got = recv(netlink_, buffer, sizeof buffer, 0);
        // Reads until no message is left (EAGAIN) or the socket closes; ENOBUFS means messages
        // were lost, which still only says something changed.
        if (got <= 0 && !(got < 0 && (errno == ENOBUFS || errno == EINTR))) break;
      }
      // One refresh per wake-up, however many messages came.
      NetworkReachability::refresh();
    }
  }

  int netlink_ = -1;
  int stop_ = -1;
  std::thread thread_;
};

}  // namespace

void NetworkReachability::setReachable(bool reachable) {
  std::lock_guard lock(stateMutex());
  // Taken under the same mutex as refresh, so a refresh in flight cannot store a route answer
  // after this.
  following_.store(false);
  reachable_.store(reachable);
}

void NetworkReachability::followMachine(RouteTables tables) {
  {
    std::lock_guard lock(stateMutex());
    followedTables() = std::move(tables);
    reachable_.store(followedTablesRoute());
    following_.store(true);
  }
  // The main loop outlives the watcher: made first, it is destroyed last.
  RunLoop::main();
  // Started on the first call only; later calls just replace the tables.
  static MachineWatcher watcher;
}

void NetworkReachability::refresh() {
  {
    std::lock_guard lock(stateMutex());
    if (!following_.load()) return;
    const bool reachable = followedTablesRoute();
    // An unchanged answer posts nothing.
    if (reachable == reachable_.load()) return;
    reachable_.store(reachable);
  }
  // Posted after the lock is released; observers get it on the main queue, not on the watcher
  // thread.
  RunLoop::main().post(
      [] { NSNotificationCenter::defaultCenter()->postNotificationName(NetworkReachabilityDidChangeNotification); });
}

bool NetworkReachability::hasDefaultRoute(std::string_view ipv4Table, std::string_view ipv6Table,
                                          const std::set<std::string>& upInterfaces) {
  // A route counts only off loopback, on an interface that is up and running, with flags that
  // parse, the up bit set and the reject bit clear.
  const auto usable = [&](std::string_view interface, std::string_view flagsText) {
    unsigned flags = 0;
    return interface != "lo" && upInterfaces.contains(std::string(interface)) && hexValue(flagsText, flags) &&
           (flags & kRouteUp) && !(flags & kRouteReject);
  };
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; one header line.
  const bool ipv4 = anyRow(ipv4Table, 1, [&](const std::vector<std::string_view>& f) {
    // Destination and mask all zero is the IPv4 default route; flags such as "0003" have the up
    // bit and no reject.
    return f.size() >= 8 && allZero(f[1]) && allZero(f[7]) && usable(f[0], f[3]);
  });
  // Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface; no header.
  return ipv4 || anyRow(ipv6Table, 0, [&](const std::vector<std::string_view>& f) {
           // Destination and prefix length all zero is the IPv6 default route; flags are field 8,
           // the interface is field 9.
           return f.size() >= 10 && allZero(f[0]) && allZero(f[1]) && usable(f[9], f[8]);
         });
}

std::set<std::string> NetworkReachability::upInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  // On failure the set is empty, so no route is usable and the answer is unreachable.
  if (getifaddrs(&list) != 0) return names;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
    if (entry->ifa_name && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING))
      names.insert(entry->ifa_name);
  freeifaddrs(list);
  return names;
}
