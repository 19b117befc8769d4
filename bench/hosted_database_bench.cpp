// The hosted database's client against plain HTTP clients doing the same
// work, for compare_hosted_database.py, which runs the two sides
// alternately and prints the medians. Each mode prints "name value" pairs.
//
//   hosted_database_bench writes SERVER N DIR
//       N sequential awaited setValue: (FIRDatabaseReference of a hosted
//       FIRApp, each waiting for its completion before the next) of small
//       records at bench/k00001... Prints "seconds", "stored" (the records
//       the server holds afterwards), "requests" (those the server got)
//       and "connections" (the TCP connections
//       the requests came on, from the echo server).
//   hosted_database_bench curl SERVER N DIR
//       The curl tool making the same N PUTs (same URLs, same JSON bodies)
//       one after another in one process (a config file of N URL/data
//       pairs, --parallel --parallel-max 1, so one connection is kept
//       alive). Prints the same pairs. The client accepts compressed
//       answers, so curl is asked to accept them too (--compressed): the
//       same requests, and the same work for the server.
//   SERVER is "loopback" (HostedLoopbackServer over an embedded project in
//   DIR: the whole hosted path, the server's hand-off to the main loop and
//   the store included; it compresses JSON answers for clients that accept
//   them) or "echo" (a minimal HTTP server answering each PUT with its body,
//   uncompressed: the client alone).
//
//   hosted_database_bench stream N DIR
//       A value listener on "bench" of a Database made by
//       HostedDatabase::openDatabase, fed by an event stream served here:
//       a first put of the location (null), then N puts, each of one child
//       ({"path": "/k00001", "data": {...}}), written as fast as the socket
//       takes them. Done when the listener's value holds N children. Prints
//       "seconds" (observe to that value event), "children" and "values"
//       (the value events the listener got).
//   hosted_database_bench serve-stream N
//       Serves the same stream for the Python side: prints "port P", then
//       serves until its standard input ends.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/HostedLoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "hosted_database_bench: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

double secondsSince(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

std::string childKey(int index) {
  char key[16];
  std::snprintf(key, sizeof key, "k%05d", index);
  return key;
}

/// The record written at, or streamed to, child `index`.
DatabaseValue record(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Ada %05d", index);
  return DatabaseValue::object({{"active", DatabaseValue::boolean(index % 2 == 0)},
                                {"name", DatabaseValue::string(name)},
                                {"score", DatabaseValue::number(index)}});
}

id recordObject(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Ada %05d", index);
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("active"), NSNumber::numberWithBool(index % 2 == 0)},
      {NSString::stringWithUTF8String("name"), NSString::stringWithUTF8String(name)},
      {NSString::stringWithUTF8String("score"), NSNumber::numberWithInt(index)}});
}

/// Turns the main loop until a task run there calls RunLoop::main().stop().
/// Every answer (the fetch worker's, the store's, the loopback server's
/// hand-off) is posted to the main loop, which wakes it.
void runMainLoop() { RunLoop::main().run(); }

// ---- servers of the writes ----------------------------------------------

/// Where the writes go: the server, the records it holds afterwards and the
/// connections the requests came on.
class WriteServer {
 public:
  virtual ~WriteServer() = default;
  virtual std::string baseURL() const = 0;
  virtual size_t stored() = 0;
  virtual std::optional<size_t> connections() const = 0;
  /// The requests received.
  virtual size_t requests() const = 0;
  /// Runs a blocking client (the curl tool) while serving.
  virtual int whileServing(const std::function<int()>& client) = 0;
};

/// Answers each PUT with its body, on the server's own threads (as
/// "application/json; charset=utf-8", which the server library does not
/// compress: compressing each small answer would cost the server more than
/// the clients' whole work); remembers
/// the last body of each path and the client ports seen.
class EchoServer : public WriteServer {
 public:
  EchoServer() {
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1000000);
    server_.Put(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        bodies_[request.path] = request.body;
        ports_.insert(request.remote_port);
        ++requests_;
      }
      response.set_content(request.body, "application/json; charset=utf-8");
    });
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        ++requests_;
      }
      response.set_content("null", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) fail("the echo server cannot listen");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~EchoServer() override {
    server_.stop();
    thread_.join();
  }
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  std::string baseURL() const override { return "http://127.0.0.1:" + std::to_string(port_); }
  /// The paths below /bench/ whose last body is the record of their key.
  size_t stored() override {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& [path, body] : bodies_) {
      const auto value = DatabaseValue::fromJSON(body);
      if (path.size() == 18 && path.starts_with("/bench/k") && path.ends_with(".json") && value &&
          *value == record(std::atoi(path.c_str() + 8)))
        ++count;
    }
    return count;
  }
  std::optional<size_t> connections() const override {
    std::lock_guard lock(mutex_);
    return ports_.size();
  }
  size_t requests() const override {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int whileServing(const std::function<int()>& client) override { return client(); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::set<int> ports_;
  size_t requests_ = 0;
};

/// The hosted service's interfaces over an embedded project in the folder.
class LoopbackWriteServer : public WriteServer {
 public:
  explicit LoopbackWriteServer(const fs::path& folder) {
    std::string error;
    if (!server_.start((folder / "server").string(), "bench", &error)) fail("the loopback server: " + error);
  }
  std::string baseURL() const override { return server_.baseURL(); }
  size_t stored() override {
    size_t count = 0;
    server_.database()->getValue(DatabasePath({"bench"}), DatabaseQuery{}, [&](const DatabaseSnapshot& snapshot) {
      for (const auto& [key, value] : snapshot.value.children())
        if (key.size() == 6 && value == record(std::atoi(key.c_str() + 1))) ++count;
      RunLoop::main().stop();
    });
    runMainLoop();
    return count;
  }
  /// The server's log does not say which connection a request came on.
  std::optional<size_t> connections() const override { return std::nullopt; }
  size_t requests() const override { return server_.requests().size(); }
  int whileServing(const std::function<int()>& client) override {
    int status = 0;
    std::thread thread([&] {
      status = client();
      RunLoop::main().post([] { RunLoop::main().stop(); });
    });
    runMainLoop();
    thread.join();
    return status;
  }

 private:
  HostedLoopbackServer server_;
};

std::unique_ptr<WriteServer> makeWriteServer(const std::string& kind, const fs::path& folder) {
  if (kind == "echo") return std::make_unique<EchoServer>();
  if (kind == "loopback") return std::make_unique<LoopbackWriteServer>(folder);
  fail("the server is \"echo\" or \"loopback\", not \"" + kind + "\"");
}

void printWrites(double seconds, WriteServer& server) {
  std::printf("seconds %.6f\nstored %zu\nrequests %zu\n", seconds, server.stored(), server.requests());
  if (const auto connections = server.connections()) std::printf("connections %zu\n", *connections);
}

/// N awaited setValue: through a hosted app's database.
void ourWrites(const std::string& kind, int count, const fs::path& folder) {
  auto server = makeWriteServer(kind, folder);
  registerPlatformFirebase();
  FIRApp::setBackendDirectory((folder / "client").string());
  FIRApp::configureWithNameOptions(
      "bench", FIROptions::optionsWithPropertyListData(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>PROJECT_ID</key>"
                   "<string>bench</string><key>API_KEY</key><string>bench-key</string></dict></plist>"));
  auto app = FIRApp::appNamed("bench");
  HostedBackendConfig config;
  config.databaseURL = config.identityURL = config.secureTokenURL = config.storageURL = server->baseURL();
  std::string error;
  if (!app->configureHosted(config, &error)) fail("the app cannot be hosted: " + error);
  auto database = app->database(&error);
  if (!database) fail("the app's database: " + error);
  if (database->isEmbedded()) fail("the hosted app's database is the embedded store");
  auto items = FIRDatabase::databaseForApp(app)->reference()->child("bench");

  std::vector<id> values;
  values.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) values.push_back(recordObject(i));
  int written = 0;
  std::function<void()> next = [&] {
    items->child(childKey(written + 1))
        ->setValue(values[static_cast<size_t>(written)], [&](Ref<NSError> failure, auto) {
          if (failure) fail("a write failed: " + failure->localizedDescription());
          if (++written == count) return RunLoop::main().stop();
          next();
        });
  };
  const auto start = Steady::now();
  next();
  runMainLoop();
  printWrites(secondsSince(start), *server);
}

/// The same N PUTs by the curl tool, one process, one transfer at a time.
void curlWrites(const std::string& kind, int count, const fs::path& folder) {
  auto server = makeWriteServer(kind, folder);
  const fs::path config = folder / "writes.curl";
  {
    std::ofstream file(config);
    for (int i = 1; i <= count; ++i) {
      std::string body;
      for (char c : record(i).toJSON()) {
        if (c == '"' || c == '\\') body += '\\';
        body += c;
      }
      // Each transfer has options of its own after "next": --fail and
      // --compressed are given again for each.
      if (i > 1) file << "next\n";
      file << "url = \"" << server->baseURL() << "/bench/" << childKey(i) << ".json\"\nrequest = \"PUT\"\n"
           << "fail\ncompressed\nheader = \"Content-Type: application/json\"\ndata = \"" << body
           << "\"\noutput = \"/dev/null\"\n";
    }
  }
  const std::string command =
      std::string(VX_CURL_TOOL) +
      " --silent --show-error --no-progress-meter --fail --compressed --parallel --parallel-max 1 --config " +
      config.string();
  const auto start = Steady::now();
  const int status = server->whileServing([&] { return std::system(command.c_str()); });
  const double seconds = secondsSince(start);
  if (status != 0) fail("curl failed (status " + std::to_string(status) + ")");
  printWrites(seconds, *server);
}

// ---- the event stream ---------------------------------------------------

/// Serves "GET /*.json" with Accept: text/event-stream: the whole stream
/// of the bench, built before the first request, then holds the connection
/// until finish().
class StreamServer {
 public:
  explicit StreamServer(int count) {
    text_ = "event: put\ndata: {\"path\":\"/\",\"data\":null}\n\n";
    for (int i = 1; i <= count; ++i)
      text_ += "event: put\ndata: {\"path\":\"/" + childKey(i) + "\",\"data\":" + record(i).toJSON() + "}\n\n";
    server_.set_tcp_nodelay(true);
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      if (request.get_header_value("Accept") != "text/event-stream")
        return response.set_content("null", "application/json");
      response.set_chunked_content_provider("text/event-stream", [this](size_t, httplib::DataSink& sink) {
        constexpr size_t piece = 64 * 1024;
        for (size_t at = 0; at < text_.size(); at += piece)
          if (!sink.write(text_.data() + at, std::min(piece, text_.size() - at))) return false;
        std::unique_lock lock(mutex_);
        while (!finished_ && sink.is_writable()) finishing_.wait_for(lock, std::chrono::milliseconds(50));
        sink.done();
        return true;
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) fail("the stream server cannot listen");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~StreamServer() {
    finish();
    server_.stop();
    thread_.join();
  }
  StreamServer(const StreamServer&) = delete;
  StreamServer& operator=(const StreamServer&) = delete;

  int port() const { return port_; }
  /// Ends the streams held open.
  void finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    finishing_.notify_all();
  }

 private:
  std::string text_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable finishing_;
  bool finished_ = false;
};

/// N streamed puts through a hosted Database to one value listener.
void ourStream(int count) {
  StreamServer server(count);
  registerPlatformFirebase();
  HostedDatabaseSettings settings;
  settings.databaseURL = "http://127.0.0.1:" + std::to_string(server.port());
  settings.idToken = [](bool, HostedDatabaseSettings::TokenReply reply) {
    RunLoop::main().post([reply = std::move(reply)] { reply(std::nullopt, ""); });
  };
  std::string error;
  auto database = HostedDatabase::openDatabase("bench", settings, &error);
  if (!database) fail("the hosted database: " + error);
  size_t values = 0, children = 0;
  double seconds = 0;
  const auto start = Steady::now();
  database->observe(
      DatabasePath({"bench"}), DatabaseQuery{}, DatabaseEventType::Value,
      [&](const DatabaseEvent& event) {
        ++values;
        children = event.snapshot.value.children().size();
        if (children == static_cast<size_t>(count)) {
          seconds = secondsSince(start);
          RunLoop::main().stop();
        }
      },
      [](const DatabaseError& failure) { fail("the listener was cancelled: " + failure.message); });
  runMainLoop();
  std::printf("seconds %.6f\nchildren %zu\nvalues %zu\n", seconds, children, values);
  std::fflush(stdout);
  server.finish();
  database->removeAllObservers();
}

/// The stream for the Python side, until standard input ends.
void serveStream(int count) {
  StreamServer server(count);
  std::printf("port %d\n", server.port());
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {}
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    if (arguments.size() == 4 && (arguments[0] == "writes" || arguments[0] == "curl")) {
      const int count = std::atoi(arguments[2].c_str());
      (arguments[0] == "writes" ? ourWrites : curlWrites)(arguments[1], count, arguments[3]);
    } else if (arguments.size() == 3 && arguments[0] == "stream") {
      ourStream(std::atoi(arguments[1].c_str()));
    } else if (arguments.size() == 2 && arguments[0] == "serve-stream") {
      serveStream(std::atoi(arguments[1].c_str()));
    } else {
      std::fprintf(stderr,
                   "usage: hosted_database_bench writes|curl echo|loopback N DIR\n"
                   "       hosted_database_bench stream N DIR\n"
                   "       hosted_database_bench serve-stream N\n");
      return 2;
    }
  } catch (const std::exception& error) { fail(error.what()); }
  std::fflush(stdout);
  std::_Exit(0);
}
