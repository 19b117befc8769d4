/*
 * Adapts a stream request to a streamed fetch: start turns the HTTPStreamRequest and Handlers into
 * an HTTPFetchRequest and a body sink, hands them to httpFetchStreaming, and keeps only the
 * cancellation it returns. cancel sets that cancellation and wakes the streams' thread so it is
 * acted on at once.
 */
#include "Platform/Network/HTTPStream.h"

#include <utility>

HTTPStream::HTTPStream(std::shared_ptr<HTTPFetchCancellation> cancellation) : cancellation_(std::move(cancellation)) {}

std::shared_ptr<HTTPStream> HTTPStream::start(HTTPStreamRequest request, Handlers handlers) {
  HTTPFetchRequest fetch;
  fetch.url = std::move(request.url);
  fetch.headers = std::move(request.headers);
  fetch.timeoutSeconds = request.connectTimeoutSeconds;
  // A 2xx body goes to the sink rather than into the result, so this limit bounds only an error
  // body.
  fetch.maxBodyBytes = request.maxErrorBodyBytes;
  // Narrower than the default, which also allows file.
  fetch.allowedSchemes = "http,https";
  auto sink = std::make_shared<HTTPFetchBodySink>();
  sink->onResponse = std::move(handlers.onOpen);
  sink->onBytes = std::move(handlers.onBytes);
  sink->idleSeconds = request.idleTimeoutSeconds;
  auto cancellation = httpFetchStreaming(std::move(fetch), std::move(sink), std::move(handlers.onEnd));
  return std::make_shared<HTTPStream>(std::move(cancellation));
}

void HTTPStream::cancel() {
  cancellation_->cancel();
  // Without this wake, the thread sees the cancellation only when its current wait ends.
  wakeStreamingFetches();
}

bool HTTPStream::isCancelled() const { return cancellation_->isCancelled(); }
