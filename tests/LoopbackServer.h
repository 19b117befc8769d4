#pragma once
// An HTTP server on 127.0.0.1 (a free port) for the tests of fetching:
// each path answers what the test gave it. "/slow" answers only when the
// server stops, so a client's time-out can be tested without sleeping; a
// path served with `hold` answers when the test releases it, and one served
// with `gate` once enough requests wait there together, and one served with
// `answerInTurn` gives its answers one a request, each after its delay, as a
// slow server does.
// Paths served with `record` keep what each request sent, so a test reads
// the wire format on the server's side.
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  /// `keepsConnections`: an idle connection stays open for the client's
  /// next request (up to 1 s, which the server's stop then waits for);
  /// else it closes once its one answer is out (saying so, so the client
  /// never sends another request on it). The server waits as long for a
  /// connection's first request: with no wait at all, a connection whose
  /// request had not arrived yet when a busy machine let the server look was
  /// closed unanswered ("Empty reply from server").
  explicit LoopbackServer(bool keepsConnections = false) {
    server_.set_keep_alive_timeout(1);
    if (!keepsConnections) server_.set_keep_alive_max_count(1);
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return stopping_; });
      response.set_content("late", "text/plain");
    });
    // Answers go out at once, not held back for a client's delayed
    // acknowledgement of the headers.
    server_.set_tcp_nodelay(true);
    // Many connections at once (a screen of images, a dozen requests of
    // one tap) are all queued: past the library's listen queue of 5, a
    // connection would wait a second for its SYN to be sent again.
    int listening = -1;
    server_.set_socket_options([&listening](socket_t socket) {
      httplib::default_socket_options(socket);
      listening = socket;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// Serves `body` with the status under `path`.
  void serve(const std::string& path, std::string body, std::string contentType = "text/html", int status = 200) {
    server_.Get(path, [body = std::move(body), contentType = std::move(contentType), status](
                          const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, contentType.c_str());
    });
  }
  /// Answers every method under `path` with `body` once release() is
  /// called (or the server stops); waitForHeld tells when a request waits.
  void hold(const std::string& path, std::string body, std::string contentType = "text/plain") {
    auto handler = [this, body = std::move(body), contentType = std::move(contentType)](const httplib::Request&,
                                                                                        httplib::Response& response) {
      std::unique_lock lock(mutex_);
      held_ = true;
      released_.notify_all();
      released_.wait(lock, [this] { return holdReleased_ || stopping_; });
      response.set_content(body, contentType.c_str());
    };
    server_.Get(path, handler);
    server_.Post(path, handler);
  }
  /// Waits (up to 10 s) for a request to wait under a held path.
  bool waitForHeld() {
    std::unique_lock lock(mutex_);
    return released_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    holdReleased_ = true;
    released_.notify_all();
  }
  /// Answers GET `path` only once `count` requests wait there together (503
  /// after 10 s without them): the requests must be in flight at once.
  void gate(const std::string& path, int count) {
    server_.Get(path, [this, count](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      ++atGate_;
      released_.notify_all();
      const bool opened = released_.wait_for(lock, std::chrono::seconds(10), [&] { return atGate_ >= count; });
      response.status = opened ? 200 : 503;
      response.set_content("through", "text/plain");
    });
  }
  /// Redirects `path` to `location`.
  void redirect(const std::string& path, std::string location) {
    server_.Get(path, [location = std::move(location)](const httplib::Request&, httplib::Response& response) {
      response.set_redirect(location);
    });
  }

  /// What one request sent.
  struct Received {
    std::string method;
    std::string target;  // the path and query as sent
    int remotePort = 0;  // the client's end of the connection
    std::string body;
    httplib::Headers headers;
    httplib::MultipartFormDataMap files;  // the parts of a multipart form
    std::string header(const std::string& name) const {
      auto found = headers.find(name);
      return found == headers.end() ? "(none)" : found->second;
    }
  };
  /// Answers every method under `path` (a pattern) with the body and
  /// status, keeping each request.
  void record(const std::string& path, std::string body, int status = 200,
              std::string contentType = "application/json") {
    auto handler = [this, body = std::move(body), contentType = std::move(contentType), status](
                       const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        received_.push_back(
            {request.method, request.target, request.remote_port, request.body, request.headers, request.files});
      }
      response.status = status;
      response.set_content(body, contentType.c_str());
    };
    server_.Get(path, handler);
    server_.Post(path, handler);
    server_.Put(path, handler);
    server_.Patch(path, handler);
    server_.Delete(path, handler);
  }
  struct Answer {
    int status;
    std::string body;
    std::chrono::milliseconds delay;  // how long the server takes to answer
  };
  /// Answers the requests under `path` (a pattern) with `answers` in turn,
  /// the last one again once they run out, each after its delay (cut short
  /// when the server stops); keeps each request.
  void answerInTurn(const std::string& path, std::vector<Answer> answers) {
    auto handler = [this, answers = std::move(answers)](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      const Answer& answer = answers[std::min(answeredInTurn_++, answers.size() - 1)];
      received_.push_back(
          {request.method, request.target, request.remote_port, request.body, request.headers, request.files});
      released_.wait_for(lock, answer.delay, [this] { return stopping_; });
      response.status = answer.status;
      response.set_content(answer.body, "application/json");
    };
    server_.Get(path, handler);
    server_.Post(path, handler);
  }
  /// The requests received under recorded paths so far, first first.
  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  void clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  /// A fixture's text with every "http://127.0.0.1:PORT" (fixtures name no
  /// port, as the server takes a free one) replaced by this server's address.
  std::string withServerURL(std::string text) const {
    const std::string placeholder = "http://127.0.0.1:PORT";
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
      text.replace(at, placeholder.size(), url(""));
    return text;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  bool held_ = false;
  bool holdReleased_ = false;
  int atGate_ = 0;
  size_t answeredInTurn_ = 0;
  std::vector<Received> received_;
};
