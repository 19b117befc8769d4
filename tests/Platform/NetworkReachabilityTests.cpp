// Whether the machine's network is reachable, read from its routing tables,
// and how a forced answer and the machine's answer take turns.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Network/NetworkReachability.h"
#include "tests/TestFolder.h"

namespace NetworkReachabilityTests {

namespace {

// This is the header row of the kernel's IPv4 route table text; a table holding only this row has
// no routes, so it reads as unreachable.
const std::string kIPv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one IPv4 row with a fixed gateway; addresses and masks are hex, so destination 00000000
// with mask 00000000 is the default route. Flags 0003 mark a route that is up and goes through a
// gateway, 0001 one that is only up, and 0002 one with a gateway that is not up.
std::string ipv4Route(const std::string& interface, const std::string& destination, const std::string& flags,
                      const std::string& mask) {
  return interface + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// Builds one IPv6 row: destination and prefix length in hex, then a fixed source, next hop, metric
// and counters, then the flags and the interface.
std::string ipv6Route(const std::string& destination, const std::string& prefix, const std::string& flags,
                      const std::string& interface) {
  return destination + " " + prefix +
         " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 " + "00000002 00000000 " +
         flags + "     " + interface + "\n";
}

// With prefix length 00, this all-zero destination is the IPv6 default route.
const std::string kZero6 = "00000000000000000000000000000000";

TEST(NetworkReachability, ADefaultRouteThroughAnInterfaceThatIsUpReachesOut) {
  // wlan0 is left out, so a route through it counts as going through a down interface; lo is in
  // the set, so the loopback cases fail for being loopback, not for being down.
  const std::set<std::string> up = {"lo", "eth0"};
  struct Case {
    const char* what;
    std::string ipv4;
    std::string ipv6;
    bool reachable;
  };
  const Case cases[] = {
      {"no tables", "", "", false},
      {"a header only", kIPv4Header, "", false},
      {"IPv4 default route", kIPv4Header + ipv4Route("eth0", "00000000", "0003", "00000000"), "", true},
      {"only a local network", kIPv4Header + ipv4Route("eth0", "000200C0", "0001", "00FFFFFF"), "", false},
      {"default route through loopback", kIPv4Header + ipv4Route("lo", "00000000", "0003", "00000000"), "", false},
      {"default route through an interface that is down",
       kIPv4Header + ipv4Route("wlan0", "00000000", "0003", "00000000"), "", false},
      {"default route not up", kIPv4Header + ipv4Route("eth0", "00000000", "0002", "00000000"), "", false},
      {"IPv6 default route", kIPv4Header, ipv6Route(kZero6, "00", "00000003", "eth0"), true},
      {"IPv6 reject route", kIPv4Header, ipv6Route(kZero6, "00", "00200201", "eth0"), false},
      {"IPv6 loopback", kIPv4Header, ipv6Route(kZero6, "00", "00000001", "lo"), false},
      {"IPv6 prefix only", kIPv4Header, ipv6Route("fd000000000000000000000000000000", "40", "00000001", "eth0"), false},
      {"broken lines", kIPv4Header + "eth0 zz\n\n\t\t\neth0\t00000000\t0\tnot-hex\t0\t0\t0\t00000000\n", "garbage\n",
       false},
  };
  // hasDefaultRoute takes the table texts themselves, so these cases need no files.
  for (const Case& c : cases)
    EXPECT_EQ(NetworkReachability::hasDefaultRoute(c.ipv4, c.ipv6, up), c.reachable) << c.what;
}

TEST(NetworkReachability, AForcedAnswerHoldsUntilTheMachineIsFollowedAgain) {
  ScopedTestFolder folder("zendry-reachability");
  const auto table = folder.path / "route";
  std::ofstream(table) << kIPv4Header;

  // Points the check at a table holding only the header, so the machine's answer is unreachable.
  NetworkReachability::followMachine({table.string(), ""});
  EXPECT_TRUE(NetworkReachability::isFollowingMachine());
  EXPECT_FALSE(NetworkReachability::isReachable());

  NetworkReachability::setReachable(true);
  EXPECT_FALSE(NetworkReachability::isFollowingMachine());
  EXPECT_TRUE(NetworkReachability::isReachable());
  // A forced answer is not changed by what the tables say meanwhile.
  NetworkReachability::refresh();
  EXPECT_TRUE(NetworkReachability::isReachable());

  // Following the machine again drops the forced answer and reads the table afresh.
  NetworkReachability::followMachine({table.string(), ""});
  EXPECT_FALSE(NetworkReachability::isReachable());
  // Leaves the shared state forced to reachable rather than following this test's table.
  NetworkReachability::setReachable(true);
}

}  // namespace

}  // namespace NetworkReachabilityTests
