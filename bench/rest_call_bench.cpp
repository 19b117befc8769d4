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
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "../tests/LoopbackServer.h"
#include "Foundation/RunLoop.h"
#include "Network/HTTPFetch.h"
#include "Foundation/Worker.h"
#include "Helpers/ArchiveHelper/ArchiveHelper.h"
#include "Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXViewController/UIFunctionsObserverViewController.h"
#include "Models/VXViewController/VXViewController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "VXFCoreRegistration.h"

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
  const std::string command = std::string(VX_CURL_TOOL) + " --silent --fail --parallel-max 1 " + options + " --config " + config.string();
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
