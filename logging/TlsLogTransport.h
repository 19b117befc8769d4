#pragma once
// Sends lines to the log server over TLS, each followed by a line break.
//
// The server's certificate must chain to the system's trusted certificates
// (or to those of an extra file, for a private authority) and name the host
// that was asked for; otherwise nothing is sent. Connecting, the handshake
// and every write are bounded by the connection timeout. A broken connection
// is opened again on the next line.
//
// The TLS library (libssl.so.3) is loaded on first use, not linked; when it
// cannot be loaded, every send fails and lastError() names the library.
#include <chrono>
#include <string>

#include "logging/LogTransport.h"

struct ssl_st;
struct ssl_ctx_st;

namespace VXFLog {

class TlsLogTransport final : public LogTransport {
 public:
  TlsLogTransport(std::string host, int port, std::chrono::milliseconds connectTimeout,
                  std::string extraTrustedCertificatesFile = {});
  ~TlsLogTransport() override;

  bool send(const std::string& line) override;

  /// Loads and sets the TLS library up now. It cleans itself up at exit
  /// after everything made from here on is gone.
  static void initialiseLibrary();

  /// Why the last connection or send failed; empty after a success.
  const std::string& lastError() const { return lastError_; }

 private:
  bool connect();
  bool openSocket();
  /// Takes in what the server sent; false once it has closed.
  bool stillOpen();
  void disconnect();
  bool writeAll(const std::string& data);
  bool fail(std::string reason);

  const std::string host_;
  const int port_;
  const std::chrono::milliseconds timeout_;
  const std::string extraTrustedCertificatesFile_;
  ssl_ctx_st* context_ = nullptr;
  ssl_st* ssl_ = nullptr;
  int socket_ = -1;
  std::string lastError_;
};

}  // namespace VXFLog
