/*
 * Sends log lines over TLS using a TLS library opened at run time. loadedTls binds each needed
 * function once into a static Tls table, and tls() hands that table out once a connection has
 * checked that it loaded. send frames a line, replaces a connection the server has closed, and
 * connects on demand. connect builds the context once per transport, opens a socket through
 * openSocket under one deadline, then names and verifies the server and runs the handshake.
 * writeAll pushes the line out; when it fails, send drops the connection and tries one fresh one,
 * and disconnect ends the session but keeps the context.
 */
#include "logging/TlsLogTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "Platform/Network/LoadedLibrary.h"

namespace VXFLog {
namespace {

using Clock = std::chrono::steady_clock;

// The TLS library is loaded when the shared logger is made or a transport
// first connects, so that a process that sends no log lines maps neither it
// nor its crypto library. Only its headers are used at build time.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the TLS library is loaded as libssl.so.3");
// The static_assert ties the headers to major version 3, so the decltype signatures below match
// the functions of the library loaded by this name.
constexpr const char* kTlsLibrary = "libssl.so.3";

// Each pointer is typed with decltype of the header's own declaration, so a bound symbol is called
// with exactly the library's signature; all start null until bound.
struct Tls {
  decltype(&OPENSSL_init_ssl) init_ssl = nullptr;
  decltype(&ERR_get_error) get_error = nullptr;
  decltype(&ERR_error_string_n) error_string_n = nullptr;
  decltype(&ERR_clear_error) clear_error = nullptr;
  decltype(&TLS_client_method) client_method = nullptr;
  decltype(&SSL_CTX_new) ctx_new = nullptr;
  decltype(&SSL_CTX_free) ctx_free = nullptr;
  // The two control calls are bound because several setters used below (minimum protocol version,
  // SNI host name) are macros over SSL_CTX_ctrl and SSL_ctrl rather than exported functions.
  decltype(&SSL_CTX_ctrl) ctx_ctrl = nullptr;
  decltype(&SSL_CTX_set_verify) ctx_set_verify = nullptr;
  decltype(&SSL_CTX_set_default_verify_paths) ctx_set_default_verify_paths = nullptr;
  decltype(&SSL_CTX_load_verify_locations) ctx_load_verify_locations = nullptr;
  decltype(&SSL_new) ssl_new = nullptr;
  decltype(&SSL_free) ssl_free = nullptr;
  decltype(&SSL_set_fd) set_fd = nullptr;
  decltype(&SSL_ctrl) ctrl = nullptr;
  decltype(&SSL_get0_param) get0_param = nullptr;
  decltype(&X509_VERIFY_PARAM_set_hostflags) param_set_hostflags = nullptr;
  decltype(&X509_VERIFY_PARAM_set1_ip_asc) param_set1_ip_asc = nullptr;
  decltype(&SSL_set1_host) set1_host = nullptr;
  decltype(&SSL_connect) connect = nullptr;
  decltype(&SSL_get_verify_result) get_verify_result = nullptr;
  decltype(&X509_verify_cert_error_string) verify_cert_error_string = nullptr;
  decltype(&SSL_read) read = nullptr;
  decltype(&SSL_write) write = nullptr;
  decltype(&SSL_get_error) ssl_get_error = nullptr;
  decltype(&SSL_is_init_finished) is_init_finished = nullptr;
  decltype(&SSL_shutdown) shutdown = nullptr;
};

/// The loaded library, set up; none, and the reason, when it cannot be
/// loaded (the attempt is made once).
const Tls* loadedTls(std::string& reason) {
  static LoadedLibrary library("the TLS library", kTlsLibrary);
  // The lambda runs once, on the first call, because it initialises a function-local static; every
  // later call reuses its result, so a library missing the first time is never tried again.
  static const Tls* loaded = []() -> const Tls* {
    static Tls tls;
    library.bind(tls.init_ssl, "OPENSSL_init_ssl");
    library.bind(tls.get_error, "ERR_get_error");
    library.bind(tls.error_string_n, "ERR_error_string_n");
    library.bind(tls.clear_error, "ERR_clear_error");
    library.bind(tls.client_method, "TLS_client_method");
    library.bind(tls.ctx_new, "SSL_CTX_new");
    library.bind(tls.ctx_free, "SSL_CTX_free");
    library.bind(tls.ctx_ctrl, "SSL_CTX_ctrl");
    library.bind(tls.ctx_set_verify, "SSL_CTX_set_verify");
    library.bind(tls.ctx_set_default_verify_paths, "SSL_CTX_set_default_verify_paths");
    library.bind(tls.ctx_load_verify_locations, "SSL_CTX_load_verify_locations");
    library.bind(tls.ssl_new, "SSL_new");
    library.bind(tls.ssl_free, "SSL_free");
    library.bind(tls.set_fd, "SSL_set_fd");
    library.bind(tls.ctrl, "SSL_ctrl");
    library.bind(tls.get0_param, "SSL_get0_param");
    library.bind(tls.param_set_hostflags, "X509_VERIFY_PARAM_set_hostflags");
    library.bind(tls.param_set1_ip_asc, "X509_VERIFY_PARAM_set1_ip_asc");
    library.bind(tls.set1_host, "SSL_set1_host");
    library.bind(tls.connect, "SSL_connect");
    library.bind(tls.get_verify_result, "SSL_get_verify_result");
    library.bind(tls.verify_cert_error_string, "X509_verify_cert_error_string");
    library.bind(tls.read, "SSL_read");
    library.bind(tls.write, "SSL_write");
    library.bind(tls.ssl_get_error, "SSL_get_error");
    library.bind(tls.is_init_finished, "SSL_is_init_finished");
    library.bind(tls.shutdown, "SSL_shutdown");
    // init_ssl is called only when the library is usable: the short-circuit keeps it from calling
    // a pointer that may not have been bound. Any return other than 1 counts as a failed setup.
    if (!library.usable() || tls.init_ssl(0, nullptr) != 1) return nullptr;
    return &tls;
  }();
  // The reason is written on every failing call, not just the first: the fixed setup message when
  // the library loaded but did not initialise, otherwise the loader's own failure text.
  if (!loaded) reason = library.usable() ? "the TLS library could not be set up" : library.failure();
  return loaded;
}

/// The library, once a connection has loaded it.
const Tls& tls() {
  // Precondition: loadedTls has already returned a table, since the result is dereferenced
  // unchecked. connect checks first, and the destructor and disconnect reach here only with a
  // context or session made after a successful load.
  std::string unused;
  return *loadedTls(unused);
}

/// Runs body with SIGPIPE held back for this thread: writing to a connection
/// the server has closed must fail, not end the process.
template <class Body> auto withoutSigpipe(Body&& body) {
  // SIGPIPE is raised in the thread that writes, so blocking it in this thread's mask is enough;
  // the previous mask is kept to restore it exactly.
  sigset_t pipe, previous, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigpending(&pending);
  // A SIGPIPE already pending before the body runs is left alone, so it is still delivered when
  // the mask is restored.
  const bool wasPending = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &previous);
  auto result = body();
  if (!wasPending) {
    const timespec now{};
    // Otherwise each SIGPIPE the body caused is removed with a zero timeout, so restoring the mask
    // delivers none; the loop stops once sigtimedwait finds nothing.
    while (sigtimedwait(&pipe, nullptr, &now) > 0) {}
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// ERR_get_error yields the oldest queued error. With an empty queue the failure came from the
// system, such as a socket timeout or reset, so errno's text is used instead.
std::string sslErrorText() {
  const unsigned long code = tls().get_error();
  if (code == 0) return std::strerror(errno);
  char text[256];
  tls().error_string_n(code, text, sizeof text);
  // The rest of the queue is dropped so a later call does not report an error left over from this
  // one.
  tls().clear_error();
  return text;
}

bool isAddress(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

// Only stores the settings: nothing is loaded or connected until the first send.
TlsLogTransport::TlsLogTransport(std::string host, int port, std::chrono::milliseconds connectTimeout,
                                 std::string extraTrustedCertificatesFile)
    : host_(std::move(host)),
      port_(port),
      timeout_(connectTimeout),
      extraTrustedCertificatesFile_(std::move(extraTrustedCertificatesFile)) {}

// The session is ended before the context is freed, because the session was made from it. context_
// is set only after the library loaded, so tls() is valid here.
TlsLogTransport::~TlsLogTransport() {
  disconnect();
  if (context_) tls().ctx_free(context_);
}

// The reason is discarded; a failure shows up again, with its text, in lastError() when the next
// send tries to connect.
void TlsLogTransport::initialiseLibrary() {
  std::string unused;
  loadedTls(unused);
}

// Each line is sent as line plus "\n"; the caller's string is copied so the break can be appended.
bool TlsLogTransport::send(const std::string& line) {
  std::string framed = line;
  framed += '\n';
  // A connection the server has closed is dropped before anything is written, so the loop below
  // opens a new one for this line.
  if (ssl_ && !stillOpen()) disconnect();
  // At most two passes. E.g. a stale connection whose write fails is dropped, the second pass
  // connects afresh and writes, and true is returned; any failure on a fresh connection returns
  // false.
  for (;;) {
    const bool fresh = ssl_ == nullptr;
    if (fresh && !connect()) return false;
    if (writeAll(framed)) {
      lastError_.clear();
      return true;
    }
    disconnect();
    // A connection that had been open may have gone stale: one new try.
    if (fresh) return false;
  }
}

// Returns false so each error path can end with return fail(...).
bool TlsLogTransport::fail(std::string reason) {
  lastError_ = std::move(reason);
  return false;
}

bool TlsLogTransport::connect() {
  std::string unloaded;
  if (!loadedTls(unloaded)) return fail("cannot connect to " + host_ + ": " + unloaded);
  const Tls& ssl = tls();
  // Without this, stale entries from earlier calls would be reported by sslErrorText as this
  // attempt's reason.
  ssl.clear_error();
  // The context is built once per transport and reused for every reconnection. A failed build
  // leaves context_ null, so the next connect builds it again.
  if (!context_) {
    SSL_CTX* context = ssl.ctx_new(ssl.client_method());
    if (!context) return fail("cannot create a TLS context: " + sslErrorText());
    // Protocol versions below TLS 1.2 are refused.
    ssl.ctx_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // SSL_VERIFY_PEER with no callback makes the handshake fail whenever the server's chain does
    // not verify.
    ssl.ctx_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // The system's trusted certificates are loaded first and the extra file is added to them; an
    // empty file name skips that step.
    if (ssl.ctx_set_default_verify_paths(context) != 1 ||
        (!extraTrustedCertificatesFile_.empty() &&
         ssl.ctx_load_verify_locations(context, extraTrustedCertificatesFile_.c_str(), nullptr) != 1)) {
      ssl.ctx_free(context);
      return fail("cannot load trusted certificates: " + sslErrorText());
    }
    context_ = context;
  }
  // openSocket sets socket_ and records its own failure reason.
  if (!openSocket()) return false;

  ssl_ = ssl.ssl_new(context_);
  if (!ssl_ || ssl.set_fd(ssl_, socket_) != 1) {
    // The reason is read before disconnect, because disconnect clears the error queue.
    const std::string reason = sslErrorText();
    disconnect();
    return fail("cannot start TLS: " + reason);
  }
  // The certificate must name the host asked for: an address is matched
  // against the certificate's addresses, a name against its names.
  X509_VERIFY_PARAM* param = ssl.get0_param(ssl_);
  ssl.param_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  // For an address, only the IP check is set. For a name, both the SNI host name and the name to
  // verify must be set. The const_cast only meets SSL_ctrl's void* parameter.
  const bool named = isAddress(host_) ? ssl.param_set1_ip_asc(param, host_.c_str()) == 1
                                      : ssl.ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                                 const_cast<char*>(host_.c_str())) == 1 &&
                                            ssl.set1_host(ssl_, host_.c_str()) == 1;
  if (!named) {
    disconnect();
    return fail("cannot check the server's name " + host_);
  }
  // The handshake can write to a socket the server has closed, so SIGPIPE is held back. The socket
  // is blocking again, so this returns on completion, on failure or at the send or receive
  // timeout.
  if (withoutSigpipe([&] { return ssl.connect(ssl_); }) != 1) {
    // When the certificate check failed, its verify result names the problem; otherwise the error
    // queue or errno explains the failure.
    const long verdict = ssl.get_verify_result(ssl_);
    const std::string reason = verdict != X509_V_OK ? ssl.verify_cert_error_string(verdict) : sslErrorText();
    disconnect();
    return fail("TLS handshake with " + host_ + ":" + std::to_string(port_) + " failed: " + reason);
  }
  return true;
}

// Resolves host_ for any address family and tries each address in the resolver's order until one
// connects. All attempts share one deadline, timeout_ after resolution. On success socket_ holds a
// blocking socket with send and receive timeouts.
bool TlsLogTransport::openSocket() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  const std::string service = std::to_string(port_);
  if (const int rc = getaddrinfo(host_.c_str(), service.c_str(), &hints, &addresses); rc != 0)
    return fail("cannot resolve " + host_ + ": " + gai_strerror(rc));

  const auto deadline = Clock::now() + timeout_;
  std::string reason = "timed out";
  // The loop ends once socket_ is set, when the addresses run out, or after a failure past the
  // deadline.
  for (addrinfo* address = addresses; address && socket_ < 0; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    // A non-blocking connect normally reports EINPROGRESS; an immediate 0 skips the wait, and any
    // other errno is the failure.
    int error = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd waiting{fd, POLLOUT, 0};
      int ready;
      do {
        // The wait is what is left of the shared deadline, clamped at 0 so a passed deadline polls
        // without waiting. left is computed before the loop, so a retry after EINTR waits that
        // same amount again.
        ready = ::poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      } while (ready < 0 && errno == EINTR);
      socklen_t length = sizeof error;
      // Nothing ready in time counts as ETIMEDOUT. Once writable, SO_ERROR holds the connect's
      // outcome, 0 on success.
      if (ready <= 0) error = ready == 0 ? ETIMEDOUT : errno;
      else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    }
    // The last failure's text is kept for the final message; the next address is tried only while
    // time remains.
    if (error != 0) {
      reason = std::strerror(error);
      ::close(fd);
      if (Clock::now() >= deadline) break;
      continue;
    }
    // Back to blocking; the handshake and writes are bounded by the timeout.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The timeout is split for timeval, e.g. 1500 ms is 1500000 µs, giving {1, 500000}, and 5000
    // ms gives {5, 0}.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count();
    const timeval limit{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    socket_ = fd;
  }
  // Freed whether or not an address connected, since nothing uses the list afterwards.
  freeaddrinfo(addresses);
  if (socket_ < 0) return fail("cannot connect to " + host_ + ":" + service + ": " + reason);
  return true;
}

// Requires a live session and socket. When a zero-timeout poll shows nothing readable, the
// connection counts as open without touching the session.
bool TlsLogTransport::stillOpen() {
  // The server sends nothing but resumption tickets and, when it goes, its
  // closing: read whatever came, without waiting, to tell which.
  pollfd state{socket_, POLLIN, 0};
  if (::poll(&state, 1, 0) == 0) return true;
  // The socket is non-blocking only for the drain, so SSL_read returns instead of waiting; the
  // saved flags are put back afterwards.
  const int flags = ::fcntl(socket_, F_GETFL);
  ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
  char buffer[512];
  int read;
  // Everything readable is read and discarded; the loop stops at the first non-positive return,
  // whose error code is checked next.
  while ((read = tls().read(ssl_, buffer, sizeof buffer)) > 0) {}
  const int error = tls().ssl_get_error(ssl_, read);
  ::fcntl(socket_, F_SETFL, flags);
  tls().clear_error();
  // WANT_READ or WANT_WRITE means the input just ran out and the peer is still there. A clean
  // close, a reset or any other error means the connection is gone.
  return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
}

// Loops until every byte is out, advancing by what each SSL_write reports. Any non-positive return
// stops it, with the library's or the system's reason in lastError_.
bool TlsLogTransport::writeAll(const std::string& data) {
  tls().clear_error();
  size_t done = 0;
  while (done < data.size()) {
    // SSL_write takes an int length, so one call gets at most 1 << 20 = 1048576 bytes; a 2.5 MiB
    // line goes out in three calls.
    const int chunk = static_cast<int>(std::min<size_t>(data.size() - done, 1 << 20));
    const int written = withoutSigpipe([&] { return tls().write(ssl_, data.data() + done, chunk); });
    if (written <= 0) return fail("cannot send to " + host_ + ": " + sslErrorText());
    done += static_cast<size_t>(written);
  }
  return true;
}

// Callable at any time and more than once: each resource is released only when present and then
// reset to its empty value. The context stays for the next connect.
void TlsLogTransport::disconnect() {
  if (ssl_) {
    // Unread input would make closing reset the connection, and with it
    // lines the server has not read yet.
    if (tls().is_init_finished(ssl_) && stillOpen()) withoutSigpipe([this] { return tls().shutdown(ssl_); });
    // The session is freed before its socket is closed, then the queue is cleared of anything the
    // shutdown left.
    tls().ssl_free(ssl_);
    ssl_ = nullptr;
    tls().clear_error();
  }
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

}  // namespace VXFLog
