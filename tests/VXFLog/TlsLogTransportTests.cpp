#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <latch>
#include <thread>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "logging/TlsLogTransport.h"

namespace TlsLogTransportTests {

using namespace VXFLog;

namespace {

/// A self-signed certificate for 127.0.0.1 only, made afresh for each test,
/// and a server on a loopback port that presents it and keeps what its
/// clients send.
class TlsLogTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = EVP_EC_gen("P-256");
    ASSERT_NE(key_, nullptr);
    certificate_ = X509_new();
    // The version value 2 selects X.509 v3, which the subject-alternative-name extension needs.
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    // Valid from a minute ago to an hour ahead, so the certificate is already valid when the
    // client checks it and lasts the whole test.
    X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("log test"), -1, -1, 0);
    // Setting the issuer to the subject, and signing below with the certificate's own key, makes
    // the certificate self-signed.
    X509_set_issuer_name(certificate_, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
    X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    ASSERT_NE(names, nullptr);
    X509_add_ext(certificate_, names, -1);
    X509_EXTENSION_free(names);
    ASSERT_GT(X509_sign(certificate_, key_, EVP_sha256()), 0);

    const char* tmp = std::getenv("VX_TEST_TMP");
    const auto folder = tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    // The process id in the file name keeps test processes running at the same time from sharing
    // one file; TearDown removes it.
    certificateFile_ = (folder / ("vxflog-" + std::to_string(::getpid()) + ".pem")).string();
    FILE* file = std::fopen(certificateFile_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    PEM_write_X509(file, certificate_);
    std::fclose(file);

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address's port is left at zero, so the system picks a free one, and getsockname reads it
    // back below.
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }

  /// Serves `clients` clients one after another. Each sends until it
  /// closes, unless the server hangs up after its first line.
  void startServer(int clients, bool hangUpAfterOneLine = false) {
    // The thread copies the client count and the flag, and reaches the key, certificate and
    // listener through `this`.
    server_ = std::thread([=, this] {
      // A client that has gone must not end the test process.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      // The signal mask is per thread, so SIGPIPE is blocked only for the server's writes, such as
      // a TLS close after the client has gone.
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      SSL_CTX* context = SSL_CTX_new(TLS_server_method());
      SSL_CTX_use_certificate(context, certificate_);
      SSL_CTX_use_PrivateKey(context, key_);
      for (int i = 0; i < clients; ++i) serveClient(context, hangUpAfterOneLine);
      SSL_CTX_free(context);
    });
  }

  void TearDown() override {
    // The server is joined here when a test never called `received()`, for example after a failed
    // assertion. Each client waits at most ten seconds in poll, so the join ends.
    if (server_.joinable()) server_.join();
    if (listener_ >= 0) ::close(listener_);
    std::filesystem::remove(certificateFile_);
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }

  /// What the clients sent, once the server has served them all.
  std::string received() {
    // Once the thread is joined, `received_` can be read without a lock; a second call would join
    // a thread that is no longer joinable.
    server_.join();
    return received_;
  }

  /// Waits until the server hung up on a client.
  void waitForHangUp() { hungUp_.wait(); }

  int port_ = 0;
  std::string certificateFile_;

 private:
  void serveClient(SSL_CTX* context, bool hangUpAfterOneLine) {
    pollfd waiting{listener_, POLLIN, 0};
    // If no client connects within ten seconds, this client is skipped, so a test whose client
    // never connects still ends.
    if (::poll(&waiting, 1, 10000) != 1) return;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    // A ten-second receive timeout keeps SSL_read from blocking forever on a client that stays
    // connected without sending.
    const timeval limit{10, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, client);
    // Bytes are read only after a successful handshake, so a client that rejects the certificate
    // adds nothing to `received_`.
    if (SSL_accept(ssl) == 1) {
      char buffer[4096];
      int count;
      while ((count = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
        received_.append(buffer, count);
        // In hang-up mode, reading stops as soon as the text read so far ends with a newline,
        // which means one whole line has arrived.
        if (hangUpAfterOneLine && received_.back() == '\n') break;
      }
      if (hangUpAfterOneLine) SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(client);
    // Lets `waitForHangUp` return once this connection is closed.
    if (hangUpAfterOneLine) hungUp_.count_down();
  }

  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
  int listener_ = -1;
  std::thread server_;
  std::string received_;
  std::latch hungUp_{1};
};

constexpr std::chrono::milliseconds Timeout{5000};

TEST_F(TlsLogTransportTest, TrustedServerReceivesEachLine) {
  startServer(1);
  {
    TlsLogTransport transport("127.0.0.1", port_, Timeout, certificateFile_);
    // Each send appends a newline to the line, as the expected text below shows. Destroying the
    // transport at the end of the block closes the connection, which ends the server's read loop.
    ASSERT_TRUE(transport.send(R"({"message":"one"})")) << transport.lastError();
    ASSERT_TRUE(transport.send(R"({"message":"two"})")) << transport.lastError();
  }
  EXPECT_EQ(received(), "{\"message\":\"one\"}\n{\"message\":\"two\"}\n");
}

TEST_F(TlsLogTransportTest, ConnectsAgainAfterTheServerHungUp) {
  startServer(2, true);
  {
    TlsLogTransport transport("127.0.0.1", port_, Timeout, certificateFile_);
    // The server closes this first connection after "one", and the wait ensures "two" is sent only
    // on a closed connection. The transport must notice this and reach the second client the
    // server serves.
    ASSERT_TRUE(transport.send("one")) << transport.lastError();
    waitForHangUp();
    EXPECT_TRUE(transport.send("two")) << transport.lastError();
  }
  EXPECT_EQ(received(), "one\ntwo\n");
}

// The host the client connects to, whether it trusts the test certificate (otherwise an empty path
// is passed), and a text that `lastError()` must contain.
struct Refusal {
  const char* what;
  const char* host;
  bool trustTestCertificate;
  const char* reason;
};

// Makes Google Test show a case by its `what` text.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class TlsLogTransportRefusalTest : public TlsLogTransportTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TlsLogTransportRefusalTest, SendsNothingToAServerItCannotTrust) {
  const Refusal& refusal = GetParam();
  startServer(1);
  {
    TlsLogTransport transport(refusal.host, port_, Timeout, refusal.trustTestCertificate ? certificateFile_ : "");
    EXPECT_FALSE(transport.send(R"({"message":"secret"})"));
    EXPECT_NE(transport.lastError().find(refusal.reason), std::string::npos) << transport.lastError();
  }
  // An empty result proves the refused client sent none of the line.
  EXPECT_EQ(received(), "");
}

// "untrusted" trusts no file, so the self-signed certificate is rejected. "otherHost" trusts it
// but connects as "localhost", which the certificate does not name.
INSTANTIATE_TEST_SUITE_P(Certificates, TlsLogTransportRefusalTest,
                         ::testing::Values(Refusal{"untrusted", "127.0.0.1", false, "self-signed"},
                                           Refusal{"otherHost", "localhost", true, "mismatch"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

}  // namespace TlsLogTransportTests
