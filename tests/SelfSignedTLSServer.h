#pragma once
// An HTTPS server on 127.0.0.1 (a free port) whose certificate is
// self-signed (tests/fixtures/tls, made for 127.0.0.1 and localhost), so a
// client that verifies certificates refuses it during the handshake. Every
// request that still gets through answers 200 with "{}", and is counted.
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

class SelfSignedTLSServer {
 public:
  SelfSignedTLSServer()
      : server_(VX_FIXTURES_DIR "/tls/self-signed-cert.pem", VX_FIXTURES_DIR "/tls/self-signed-key.pem") {
    const auto answer = [this](const httplib::Request&, httplib::Response& response) {
      ++answered_;
      response.set_content("{}", "application/json");
    };
    server_.Get(".*", answer);
    server_.Post(".*", answer);
    server_.Put(".*", answer);
    server_.Patch(".*", answer);
    server_.set_keep_alive_max_count(1);
    if (!server_.is_valid()) return;
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~SelfSignedTLSServer() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  SelfSignedTLSServer(const SelfSignedTLSServer&) = delete;
  SelfSignedTLSServer& operator=(const SelfSignedTLSServer&) = delete;

  /// Whether the certificate and key were read.
  bool isValid() const { return port_ > 0; }
  std::string url(const std::string& path = "") const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  /// Requests answered: none while every client refuses the certificate.
  int answered() const { return answered_.load(); }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::atomic<int> answered_{0};
  std::thread thread_;
};
