#pragma once
// A streaming HTTP GET: the body is handed over piece by piece as it
// arrives instead of being kept, for answers that never end (an event
// stream). It runs on the same transfer thread as httpFetchOnWorker and
// keeps its rules: only http(s), redirects followed (at most ten, never
// from https to http), TLS verified, refused unsent while the network is
// unreachable or when a header could end the header section early.
//
// - onOpen and onBytes run on the transfer thread, in order: they must be
//   quick and must not block (parse, then post to the main queue).
// - onEnd runs once on the main queue when the stream ends for any reason:
//   the server closed it, it failed, or it was cancelled. Every onOpen and
//   onBytes call has returned before it, and none comes after it.
// - A status of 400 or more is not streamed: its body (up to
//   maxErrorBodyBytes) is kept in the result, which fails as httpStatus.
// - cancel() is safe from any thread; the stream ends as cancelled within
//   a tenth of a second.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Network/HTTPFetch.h"

struct HTTPStreamRequest {
  std::string url;
  /// e.g. {"Accept", "text/event-stream"}.
  std::vector<std::pair<std::string, std::string>> headers;
  /// The longest wait for the connection and the response's headers.
  double connectTimeoutSeconds = 30;
  /// A stream silent for this long fails as timedOut; 0 waits for ever.
  double idleTimeoutSeconds = 0;
  size_t maxErrorBodyBytes = size_t{64} << 10;
};

class HTTPStream {
 public:
  struct Handlers {
    /// The final response's status (200-299) and headers (names in lower
    /// case), once they are in; on the transfer thread.
    std::function<void(long statusCode, const std::vector<std::pair<std::string, std::string>>& headers)> onOpen;
    /// A piece of the body; on the transfer thread. Answering false ends
    /// the stream as tooLarge (the reader's bounds were passed).
    std::function<bool(std::string_view bytes)> onBytes;
    /// Once, on the main queue.
    std::function<void(HTTPFetchResult result)> onEnd;
  };

  /// Starts the stream.
  static std::shared_ptr<HTTPStream> start(HTTPStreamRequest request, Handlers handlers);

  /// Ends the stream as cancelled; safe from any thread, repeatable.
  void cancel();
  bool isCancelled() const;

  explicit HTTPStream(std::shared_ptr<HTTPFetchCancellation> cancellation);

 private:
  std::shared_ptr<HTTPFetchCancellation> cancellation_;
};
