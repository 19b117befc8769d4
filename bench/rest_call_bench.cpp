// 1,000 sequential REST calls against a loopback server through the whole
// path: the fixture app tests/fixtures/rest/calls_app.json launched into a
// window, its "Search" data request started 1,000 times, each run waiting
// for its outcome: the parameters read from their sources, the HTTP request
// built (path segment, encoded query, headers), sent by libcurl on a worker,
// the response matched and its value handed to the screen's function,
// which sets a label.
//
//   BM_RESTCallsSequential  1,000 calls, one after the other
//   BM_HTTPFetchOnly        the fetch helper alone, on the calling thread,
//                           for the same URL (the share of the HTTP part)
//
// Beside the calls, the curl command-line tool fetches the same URL 1,000
// times in one process, one transfer at a time (--parallel-max 1), and the
// bench prints both rates ("requests/s" and "curl requests/s"). The calls
// accept compressed answers, and the loopback server compresses JSON for
// clients that do, so curl is asked to accept them too (--compressed): the
// same requests. "curl plain requests/s" is curl without it, for reference.
// Target: at least half of curl's rate.
//
//   BM_RESTCallsAtOnce      100 calls started together by the screen, against a
//                           server that answers each after 100 ms (on a thread of
//                           its own per request): all in flight at once, ended
//                           when the last outcome reached the screen
//
// Beside it, curl fetches the same 100 URLs with --parallel (up to 100 at
// once), and the bench prints both times and "vs curl --parallel" (curl's
// time over ours). Target: at least 0.5.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "tests/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCalls = 1000;
const char* kSearchPath = "/api/users/..%2Fadmin%3Fx?q=ada%20%26%20co%3D1%2B2%20100%25&verbose=true";

void settle() {
  do RunLoop::main().runUntilIdle();
  while (Worker::shared().waitUntilIdle());
}

Ref<UILabel> findLabel(const Ref<UIView>& view, const std::string& text) {
  if (auto label = cast<UILabel>(view); label && label->text() == text) return label;
  for (const auto& subview : view->subviews())
    if (auto label = findLabel(subview, text)) return label;
  return nullptr;
}

struct LaunchedApp {
  LoopbackServer server{true};
  Ref<UIWindow> window;
  Ref<HandleDataRequestHelper> search;

  LaunchedApp() {
    server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
    std::stringstream text;
    text << std::ifstream(fs::path(VX_FIXTURES_DIR) / "rest" / "calls_app.json").rdbuf();
    const std::string json = server.withServerURL(text.str());
    window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(json));
    VXApplication::current()->loadApp(window);
    settle();
    auto host = cast<UIFunctionsObserverViewController>(window->rootViewController());
    search = host->storedListenerVxViewController()->handleDataRequestHelpersArray()->at(0);
  }
};

/// Seconds curl takes to fetch `url` `count` times in one process, one at a
/// time, with the extra options.
double curlSeconds(const std::string& url, int count, const std::string& options) {
  const fs::path config = fs::temp_directory_path() / ("rest_call_bench_" + std::to_string(::getpid()) + ".curl");
  {
    std::ofstream file(config);
    for (int i = 0; i < count; ++i) file << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command =
      std::string(VX_CURL_TOOL) + " --silent --fail --parallel-max 1 " + options + " --config " + config.string();
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(config);
  if (status != 0) {
    std::fprintf(stderr, "rest_call_bench: curl failed (status %d); is the curl tool installed?\n", status);
    return 0;
  }
  return seconds;
}

/// A loopback server that answers every request after 100 ms, each
/// connection on a thread of its own, with room for a burst of
/// connections (a backlog of 256), so that it is never what holds a burst
/// of requests back. Any GET is answered with the search's JSON.
class SlowServer {
 public:
  SlowServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 256) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("rest_call_bench: the slow server cannot listen");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([listener = listener_, answered = answered_] {
      for (int connection; (connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        std::thread(serve, connection, answered).detach();
    });
  }
  ~SlowServer() {
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
  }
  SlowServer(const SlowServer&) = delete;
  SlowServer& operator=(const SlowServer&) = delete;

  int answered() const { return *answered_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  /// Answers each request of the connection in turn until the client
  /// closes it.
  static void serve(int connection, std::shared_ptr<std::atomic<int>> answered) {
    static const std::string body = R"({"user": {"name": "Ada Lovelace"}})";
    static const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    std::string received;
    char piece[4096];
    for (;;) {
      size_t end;
      while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t count = ::read(connection, piece, sizeof piece);
        if (count <= 0) return (void)::close(connection);
        received.append(piece, static_cast<size_t>(count));
      }
      received.erase(0, end + 4);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::write(connection, response.data(), response.size()) != static_cast<ssize_t>(response.size()))
        return (void)::close(connection);
      ++*answered;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::shared_ptr<std::atomic<int>> answered_ = std::make_shared<std::atomic<int>>(0);
};

constexpr int kAtOnce = 100;

/// Seconds curl takes to fetch `url` `count` times in one process, all at
/// once.
double curlParallelSeconds(const std::string& url, int count) {
  const fs::path config = fs::temp_directory_path() / ("rest_call_bench_" + std::to_string(::getpid()) + ".curl");
  {
    std::ofstream file(config);
    for (int i = 0; i < count; ++i) file << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = std::string(VX_CURL_TOOL) +
                              " --silent --fail --compressed --parallel --parallel-immediate --parallel-max " +
                              std::to_string(count) + " --config " + config.string();
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(config);
  return status == 0 ? seconds : 0;
}

void BM_RESTCallsAtOnce(benchmark::State& state) {
  registerVXFCore();
  SlowServer server;
  std::stringstream text;
  text << std::ifstream(fs::path(VX_FIXTURES_DIR) / "rest" / "calls_app.json").rdbuf();
  std::string json = text.str();
  const std::string placeholder = "http://127.0.0.1:PORT";
  for (size_t at = json.find(placeholder); at != std::string::npos; at = json.find(placeholder))
    json.replace(at, placeholder.size(), server.url(""));
  auto window = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplication(json));
  VXApplication::current()->loadApp(window);
  settle();
  auto host = cast<UIFunctionsObserverViewController>(window->rootViewController());
  auto search = host->storedListenerVxViewController()->handleDataRequestHelpersArray()->at(0);
  double ours = 0, curl = 0;
  for (auto _ : state) {
    const int before = server.answered();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kAtOnce; ++i) search->startRequest();
    settle();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (server.answered() - before != kAtOnce || !findLabel(window, "Ada Lovelace")) {
      std::fprintf(stderr, "rest_call_bench: %d of %d calls answered, or the label was not set\n",
                   server.answered() - before, kAtOnce);
      std::exit(1);
    }
    state.PauseTiming();  // curl's turn, alternating with ours
    curl += curlParallelSeconds(server.url(kSearchPath), kAtOnce);
    state.ResumeTiming();
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["ms"] = ours / rounds * 1e3;
  state.counters["curl --parallel ms"] = curl / rounds * 1e3;
  if (curl > 0) state.counters["vs curl --parallel"] = curl / ours;
}
BENCHMARK(BM_RESTCallsAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_RESTCallsSequential(benchmark::State& state) {
  registerVXFCore();
  LaunchedApp app;
  for (auto _ : state) {
    app.server.clearReceived();
    for (int i = 0; i < kCalls; ++i) {
      app.search->startRequest();
      settle();
    }
  }
  if (app.server.received().size() != static_cast<size_t>(kCalls) || !findLabel(app.window, "Ada Lovelace")) {
    std::fprintf(stderr, "rest_call_bench: %zu calls reached the server, or the label was not set\n",
                 app.server.received().size());
    std::exit(1);
  }
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);

  if (const double curl = curlSeconds(app.server.url(kSearchPath), kCalls, "--compressed"); curl > 0)
    state.counters["curl requests/s"] = kCalls / curl;
  if (const double curl = curlSeconds(app.server.url(kSearchPath), kCalls, ""); curl > 0)
    state.counters["curl plain requests/s"] = kCalls / curl;
}
BENCHMARK(BM_RESTCallsSequential)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

namespace {

void BM_HTTPFetchOnly(benchmark::State& state) {
  LoopbackServer server(true);
  server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
  HTTPFetchRequest request;
  request.url = server.url(kSearchPath);
  for (auto _ : state) benchmark::DoNotOptimize(httpFetch(request));
}
BENCHMARK(BM_HTTPFetchOnly)->Unit(benchmark::kMicrosecond)->Iterations(kCalls)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
