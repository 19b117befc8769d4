#pragma once
// One HTTP(S) or file fetch through libcurl, for every part of the system
// that reads from a URL (images of image views, pages of web views, REST
// requests). A fetch blocks: run it on a worker (fetchOnWorker does, and
// hands the result to the main queue).
//
// What a fetch guarantees:
// - Only the schemes asked for are followed ("http", "https" and "file" by
//   default); a redirect may go to http(s) only, at most ten times, so a
//   web server can never make the client read a local file. A fetch from
//   https that carries a body or an Authorization header (a password, a
//   token), and every stream, is redirected to https only: a redirect never
//   sends them in the clear.
// - TLS peers and host names are verified.
// - The body never grows past maxBodyBytes: a larger announced length, or
//   a body that grows past it, ends the fetch as tooLarge.
// - The whole fetch takes at most timeoutSeconds (connecting included).
// - An HTTP status of 400 or more is a failure (httpStatus), with the body
//   kept for a caller that wants it.
// - A fetch can be cancelled from any thread; it then ends as cancelled at
//   the next progress report of libcurl (within about a second).
// - While the network is not reachable (NetworkReachability), an HTTP(S)
//   fetch ends at once as offline, unsent.
// - A header whose name or value holds a CR, LF or NUL (or a name with a
//   colon) is refused: the fetch ends as invalidRequest, unsent.
//
// A request with parts is sent as a multipart form (multipart/form-data),
// whatever its method; its body text is not used then.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One part of a multipart form: its bytes under a field name, with a file
/// name and a type for a file.
struct HTTPFetchPart {
  std::string name;
  std::string data;
  std::optional<std::string> fileName;
  std::optional<std::string> contentType;
};

struct HTTPFetchRequest {
  std::string url;
  /// "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD".
  std::string method = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  /// Sent for methods that carry a body.
  std::string body;
  /// When not empty, the body is a multipart form of these parts.
  std::vector<HTTPFetchPart> parts;
  double timeoutSeconds = 60;
  size_t maxBodyBytes = size_t{20} << 20;
  /// The schemes the URL may have, comma-separated, as libcurl names them.
  std::string allowedSchemes = "http,https,file";
};

struct HTTPFetchResult {
  enum class Failure {
    none,
    invalidURL,  // not a URL, or a scheme that is not allowed
    timedOut,
    tooLarge,     // the body is larger than maxBodyBytes
    httpStatus,   // the server answered 400 or more
    connection,   // host not found, refused, reset, TLS handshake failure, missing file, ...
    certificate,  // the server's TLS certificate is refused (not trusted, expired, another host's)
    cancelled,
    offline,         // the network is not reachable: nothing was sent
    invalidRequest,  // a header that could end the header section early
  };
  Failure failure = Failure::none;
  /// The HTTP status; 0 for a file or when no answer came.
  long statusCode = 0;
  /// Response headers, names in lower case, in the order received (of the
  /// last response when redirected).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// The URL of the last response (after redirects).
  std::string effectiveURL;
  /// A short English text for a failure, for logs and error objects (for
  /// a refused certificate, "the server's TLS certificate is refused: "
  /// and the TLS library's reason).
  std::string errorDescription;

  bool ok() const { return failure == Failure::none; }
  /// The first header of that name (lower case), or none.
  const std::string* header(const std::string& lowerCaseName) const;
};

/// Set from any thread to end a running fetch as cancelled.
class HTTPFetchCancellation {
 public:
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_{false};
};

/// Whether the header may be sent: a name without ":", and a name and
/// value without CR, LF or NUL (which could end the header early).
bool httpHeaderIsSafe(std::string_view name, std::string_view value);

/// The schemes a fetch's redirects may go to: "https" for a fetch from https
/// that is a stream or carries a body or an Authorization header, else
/// "http,https".
const char* httpRedirectSchemes(const HTTPFetchRequest& request, bool stream);

/// Fetches at once, on the calling thread.
HTTPFetchResult httpFetch(const HTTPFetchRequest& request, const HTTPFetchCancellation* cancellation = nullptr);

/// Fetches in the background and calls `completion` with the result on
/// the main queue. Every such fetch is driven by one thread (a job of
/// Worker::shared() while any is under way) through libcurl's multi
/// interface, so they are all in flight together. Answers the fetch's
/// cancellation: a cancelled fetch ends within a tenth of a second.
std::shared_ptr<HTTPFetchCancellation> httpFetchOnWorker(HTTPFetchRequest request,
                                                         std::function<void(HTTPFetchResult)> completion);

/// Where a streamed fetch hands its body (see HTTPStream, its public face).
struct HTTPFetchBodySink {
  /// The final response's status (200-299) and headers; on the transfer
  /// thread, before its first bytes.
  std::function<void(long statusCode, const std::vector<std::pair<std::string, std::string>>& headers)> onResponse;
  /// Each piece of a 2xx body, on the transfer thread; false ends the fetch
  /// as tooLarge.
  std::function<bool(std::string_view bytes)> onBytes;
  /// No byte for this long ends the fetch as timedOut; 0 waits for ever.
  double idleSeconds = 0;
};

/// A fetch whose 2xx body goes to `sink` as it arrives instead of into the
/// result; a body of a status of 400 or more is kept (up to maxBodyBytes)
/// as usual. timeoutSeconds bounds the connection and the headers only.
/// Streams are driven by a thread of their own, not a Worker job (they may
/// last for ever, and Worker::waitUntilIdle must not wait for them); the
/// completion comes once on the main queue.
std::shared_ptr<HTTPFetchCancellation> httpFetchStreaming(HTTPFetchRequest request,
                                                          std::shared_ptr<HTTPFetchBodySink> sink,
                                                          std::function<void(HTTPFetchResult)> completion);

/// Has the streams' thread look at its cancellations now rather than at
/// the end of its current wait (0.1 s at most).
void wakeStreamingFetches();

/// Ends every fetch begun before the call as cancelled, within 0.1 s
/// (later ones go out as usual): for the end of a run, which must not wait
/// out a server that does not answer (a worker's fetch holds the process's
/// end until it is done). Answers how many were under way.
struct AbandonedFetches {
  size_t requests = 0;  // fetchesUnderWay
  size_t streams = 0;
};
AbandonedFetches abandonFetches();

/// The fetches whose transfer is under way now, on any thread (streams left
/// out: they may last for ever).
size_t fetchesUnderWay();
/// How many fetches have ended so far, answered or failed, on any thread
/// (streams left out): the count of the network's outcomes.
uint64_t fetchesEnded();
