#include "Platform/Network/HTTPFetch.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/LoadedLibrary.h"
#include "Platform/Network/LogRedaction.h"
#include "Platform/Network/NetworkReachability.h"

namespace {

/// How many times abandonFetches ran: a fetch begun before the last time is
/// ended.
std::atomic<uint64_t> abandonments{0};
/// Fetches whose exchange is under way, streams apart.
std::atomic<size_t> exchangesUnderWay{0};
std::atomic<size_t> streamsUnderWay{0};
/// Fetches whose exchange has ended, answered or not, streams apart.
std::atomic<uint64_t> exchangesEnded{0};

struct Transfer {
  const HTTPFetchRequest& request;
  const HTTPFetchCancellation* cancellation;
  HTTPFetchResult& result;
  bool bodyTooLarge = false;
  HTTPFetchBodySink* sink = nullptr;  // a streamed fetch's
  long status = 0;                    // of the response being received
  uint64_t generation = abandonments.load();

  bool isAbandoned() const { return abandonments.load() != generation; }
};

size_t writeBody(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t length = size * count;
  if (transfer.sink && transfer.status < 400) {
    if (!transfer.sink->onBytes || transfer.sink->onBytes(std::string_view(data, length))) return length;
    transfer.bodyTooLarge = true;
    return 0;
  }
  if (transfer.result.body.size() + length > transfer.request.maxBodyBytes) {
    transfer.bodyTooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer.result.body.append(data, length);
  return length;
}

std::string trimmed(std::string text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

size_t writeHeader(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  auto& headers = transfer.result.headers;
  const size_t length = size * count;
  const std::string line(data, length);
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new response (after a redirect or a 100 Continue)
    const size_t space = line.find(' ');
    transfer.status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    return length;
  }
  if ((line == "\r\n" || line == "\n") && transfer.sink && transfer.status >= 200 && transfer.status < 300) {
    if (transfer.sink->onResponse) transfer.sink->onResponse(transfer.status, headers);
    return length;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return length;
  std::string name = line.substr(0, colon);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  headers.emplace_back(trimmed(std::move(name)), trimmed(line.substr(colon + 1)));
  return length;
}

int reportProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(context);
  return transfer.isAbandoned() || (transfer.cancellation && transfer.cancellation->isCancelled()) ? 1 : 0;
}

HTTPFetchResult::Failure failureOf(CURLcode code, const Transfer& transfer) {
  using F = HTTPFetchResult::Failure;
  if (transfer.bodyTooLarge) return F::tooLarge;
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return F::invalidURL;
    case CURLE_OPERATION_TIMEDOUT: return F::timedOut;
    case CURLE_FILESIZE_EXCEEDED: return F::tooLarge;
    case CURLE_ABORTED_BY_CALLBACK: return F::cancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return F::certificate;
    default: return F::connection;
  }
}

std::string schemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

bool isHTTP(const std::string& url) {
  const std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https";
}

bool isHTTPS(const std::string& url) { return schemeOf(url) == "https"; }

HTTPFetchResult unsent(const HTTPFetchRequest& request, HTTPFetchResult::Failure failure, std::string description) {
  HTTPFetchResult result;
  result.effectiveURL = request.url;
  result.failure = failure;
  result.errorDescription = std::move(description);
  return result;
}

// The HTTP client library, loaded on the first fetch, so that an app that
// fetches nothing does not map it and the libraries it needs.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_share_init) share_init = nullptr;
  decltype(&curl_share_setopt) share_setopt = nullptr;
  decltype(&curl_mime_init) mime_init = nullptr;
  decltype(&curl_mime_free) mime_free = nullptr;
  decltype(&curl_mime_addpart) mime_addpart = nullptr;
  decltype(&curl_mime_name) mime_name = nullptr;
  decltype(&curl_mime_data) mime_data = nullptr;
  decltype(&curl_mime_filename) mime_filename = nullptr;
  decltype(&curl_mime_type) mime_type = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
};

/// The loaded library, initialised; none, and the reason, when it cannot
/// be loaded (the attempt is made once).
const Curl* loadedCurl(std::string& reason) {
  static LoadedLibrary library("the HTTP client library", kCurlLibrary);
  static const Curl* loaded = []() -> const Curl* {
    static Curl curl;
    library.bind(curl.global_init, "curl_global_init");
    library.bind(curl.easy_init, "curl_easy_init");
    library.bind(curl.easy_cleanup, "curl_easy_cleanup");
    library.bind(curl.easy_setopt, "curl_easy_setopt");
    library.bind(curl.easy_getinfo, "curl_easy_getinfo");
    library.bind(curl.easy_perform, "curl_easy_perform");
    library.bind(curl.easy_strerror, "curl_easy_strerror");
    library.bind(curl.slist_append, "curl_slist_append");
    library.bind(curl.slist_free_all, "curl_slist_free_all");
    library.bind(curl.share_init, "curl_share_init");
    library.bind(curl.share_setopt, "curl_share_setopt");
    library.bind(curl.mime_init, "curl_mime_init");
    library.bind(curl.mime_free, "curl_mime_free");
    library.bind(curl.mime_addpart, "curl_mime_addpart");
    library.bind(curl.mime_name, "curl_mime_name");
    library.bind(curl.mime_data, "curl_mime_data");
    library.bind(curl.mime_filename, "curl_mime_filename");
    library.bind(curl.mime_type, "curl_mime_type");
    library.bind(curl.multi_init, "curl_multi_init");
    library.bind(curl.multi_add_handle, "curl_multi_add_handle");
    library.bind(curl.multi_remove_handle, "curl_multi_remove_handle");
    library.bind(curl.multi_perform, "curl_multi_perform");
    library.bind(curl.multi_poll, "curl_multi_poll");
    library.bind(curl.multi_wakeup, "curl_multi_wakeup");
    library.bind(curl.multi_info_read, "curl_multi_info_read");
    if (!library.usable()) return nullptr;
    curl.global_init(CURL_GLOBAL_DEFAULT);
    return &curl;
  }();
  if (!loaded) reason = library.failure();
  return loaded;
}

/// The connections, host names and TLS sessions that every fetch shares, so
/// that fetches to the same server reuse one connection. Made once and kept
/// to the end of the process (nothing is cleaned up at exit, after the TLS
/// library may have gone).
CURLSH* sharedState(const Curl& curl) {
  static std::mutex locks[CURL_LOCK_DATA_LAST];
  static CURLSH* share = [&curl] {
    CURLSH* made = curl.share_init();
    if (!made) return made;
    curl.share_setopt(
        made, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void*) { locks[data].lock(); });
    curl.share_setopt(
        made, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void*) { locks[data].unlock(); });
    for (curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
      curl.share_setopt(made, CURLSHOPT_SHARE, data);
    return made;
  }();
  return share;
}

}  // namespace

const std::string* HTTPFetchResult::header(const std::string& lowerCaseName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerCaseName) return &value;
  return nullptr;
}

bool httpHeaderIsSafe(std::string_view name, std::string_view value) {
  constexpr std::string_view breaks("\r\n\0", 3);
  return !name.empty() && name.find(':') == std::string_view::npos &&
         name.find_first_of(breaks) == std::string_view::npos && value.find_first_of(breaks) == std::string_view::npos;
}

const char* httpRedirectSchemes(const HTTPFetchRequest& request, bool stream) {
  // A redirect to http would send the body or the credentials in the clear.
  const bool carriesSecrets = stream || !request.body.empty() || !request.parts.empty() ||
                              std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
                                return strcasecmp(header.first.c_str(), "Authorization") == 0 ||
                                       strcasecmp(header.first.c_str(), "Proxy-Authorization") == 0;
                              });
  return isHTTPS(request.url) && carriesSecrets ? "https" : "http,https";
}

namespace {

/// The answer without a transfer: cancelled already, a header that may not
/// be sent, or no network; none when the fetch may go out.
std::optional<HTTPFetchResult> refusal(const HTTPFetchRequest& request, const HTTPFetchCancellation* cancellation) {
  using F = HTTPFetchResult::Failure;
  if (cancellation && cancellation->isCancelled()) return unsent(request, F::cancelled, "cancelled");
  for (const auto& [name, value] : request.headers)
    if (!httpHeaderIsSafe(name, value))
      return unsent(request, F::invalidRequest, "the header \"" + name + "\" holds a line break or is not a name");
  if (!NetworkReachability::isReachable() && isHTTP(request.url))
    return unsent(request, F::offline, "The Internet connection appears to be offline.");
  return std::nullopt;
}

/// One fetch set up on a libcurl handle of its own, with what the handle
/// points at: run it with easy_perform, or in a multi handle, then finish.
class Exchange {
 public:
  Exchange(const Curl& curl, const HTTPFetchRequest& request, const HTTPFetchCancellation* cancellation,
           HTTPFetchResult& result, HTTPFetchBodySink* sink = nullptr)
      : curl_(curl),
        transfer_{request, cancellation, result, false, sink},
        easy_(curl.easy_init(), curl.easy_cleanup),
        headers_(nullptr, curl.slist_free_all),
        form_(nullptr, curl.mime_free) {
    (sink ? streamsUnderWay : exchangesUnderWay).fetch_add(1);
    result.effectiveURL = request.url;
    CURL* handle = easy_.get();
    if (!handle) return;
    for (const auto& [name, value] : request.headers)
      headers_.reset(curl.slist_append(headers_.release(), (name + ": " + value).c_str()));
    const long timeoutMs = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                               ? static_cast<long>(std::min(request.timeoutSeconds, 86400.0) * 1000)
                               : 60000;
    curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    if (CURLSH* share = sharedState(curl)) curl.easy_setopt(handle, CURLOPT_SHARE, share);
    curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.allowedSchemes.c_str());
    curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, httpRedirectSchemes(request, sink != nullptr));
    curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    if (sink) {
      // A stream lasts as long as the server keeps it: only its start, and
      // its silences when asked, are bounded. Its body is not kept, so its
      // announced length is not either; a redirect never leaves https.
      curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, 0L);
      curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{0});
      if (std::isfinite(sink->idleSeconds) && sink->idleSeconds > 0) {
        curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, std::lround(std::min(sink->idleSeconds, 86400.0))));
      }
      // A proxy's answer to CONNECT is not the stream's response.
      curl.easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    curl.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
    curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
    curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer_);
    curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, writeHeader);
    curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer_);
    curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl.easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer_);
    if (headers_) curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
    if (!request.parts.empty()) {
      form_.reset(curl.mime_init(handle));
      for (const HTTPFetchPart& part : request.parts) {
        curl_mimepart* field = curl.mime_addpart(form_.get());
        curl.mime_name(field, part.name.c_str());
        curl.mime_data(field, part.data.data(), part.data.size());
        if (part.fileName) curl.mime_filename(field, part.fileName->c_str());
        if (part.contentType) curl.mime_type(field, part.contentType->c_str());
      }
      curl.easy_setopt(handle, CURLOPT_MIMEPOST, form_.get());
      if (request.method != "POST") curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method == "HEAD") {
      curl.easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
      curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      curl.easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
      curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }
  ~Exchange() {
    if (transfer_.sink) {
      streamsUnderWay.fetch_sub(1);
    } else {
      exchangesEnded.fetch_add(1);
      exchangesUnderWay.fetch_sub(1);
    }
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  /// None when libcurl could not make a handle (finish tells so).
  CURL* handle() const { return easy_.get(); }
  /// Begun before the last abandonFetches.
  bool isAbandoned() const { return transfer_.isAbandoned(); }
  void setGeneration(uint64_t generation) { transfer_.generation = generation; }

  /// Fills the result from the transfer's outcome.
  void finish(CURLcode code) {
    HTTPFetchResult& result = transfer_.result;
    if (!handle()) {
      result.failure = HTTPFetchResult::Failure::connection;
      result.errorDescription = "the HTTP client could not start";
      return;
    }
    curl_.easy_getinfo(handle(), CURLINFO_RESPONSE_CODE, &result.statusCode);
    if (char* effective = nullptr;
        curl_.easy_getinfo(handle(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
      result.effectiveURL = effective;
    if (code != CURLE_OK) {
      result.failure = failureOf(code, transfer_);
      result.body.clear();
      if (result.failure == HTTPFetchResult::Failure::tooLarge && transfer_.sink && transfer_.status < 400)
        result.errorDescription = "the stream passed its reader's size bounds";
      else if (result.failure == HTTPFetchResult::Failure::tooLarge)
        result.errorDescription =
            "the response is larger than " + std::to_string(transfer_.request.maxBodyBytes) + " bytes";
      else {
        // libcurl's texts may quote the URL, and with it a credential.
        result.errorDescription = redactSecrets(errorBuffer_[0] ? errorBuffer_ : curl_.easy_strerror(code));
        if (result.failure == HTTPFetchResult::Failure::certificate)
          result.errorDescription = "the server's TLS certificate is refused: " + result.errorDescription;
      }
    } else if (result.statusCode >= 400) {
      result.failure = HTTPFetchResult::Failure::httpStatus;
      result.errorDescription = "the server answered HTTP " + std::to_string(result.statusCode);
    }
  }

 private:
  const Curl& curl_;
  Transfer transfer_;
  std::unique_ptr<CURL, decltype(Curl::easy_cleanup)> easy_;
  std::unique_ptr<curl_slist, decltype(Curl::slist_free_all)> headers_;
  std::unique_ptr<curl_mime, decltype(Curl::mime_free)> form_;
  char errorBuffer_[CURL_ERROR_SIZE] = "";
};

/// A fetch handed to the transfer loop, and what it owns until it ends.
struct PendingFetch {
  HTTPFetchRequest request;
  std::shared_ptr<HTTPFetchCancellation> cancellation;
  std::function<void(HTTPFetchResult)> completion;
  HTTPFetchResult result;
  std::unique_ptr<Exchange> exchange;
  std::shared_ptr<HTTPFetchBodySink> sink;  // a streamed fetch's
  uint64_t generation = abandonments.load();
};

/// Drives every fetch of httpFetchOnWorker on one thread through one
/// libcurl multi handle, so that they are all in flight together. The
/// driving thread is a job of Worker::shared() that lasts while fetches are
/// under way (Worker::waitUntilIdle waits for them, as it waits for any
/// job) and ends when none is left; the next fetch starts another. Each
/// completion is posted to the main queue as its fetch ends.
class TransferLoop {
 public:
  static TransferLoop& shared() {
    static auto* loop = new TransferLoop(false);  // kept to the end of the process, as the share is
    return *loop;
  }
  /// The streams' loop: driven by a thread of its own, as a stream may last
  /// for ever and Worker::waitUntilIdle waits for every Worker job.
  static TransferLoop& streams() {
    static auto* loop = new TransferLoop(true);
    return *loop;
  }

  void add(std::shared_ptr<PendingFetch> fetch) {
    bool start = false;
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(fetch));
      if (multi_) curl_->multi_wakeup(multi_);
      start = !std::exchange(driving_, true);
    }
    if (!start) return;
    auto driver = [this] {
      try {
        drive();
      } catch (...) {  // out of memory: the next fetch starts a driver again
        std::lock_guard lock(mutex_);
        driving_ = false;
        if (!ownThread_) throw;
      }
    };
    if (ownThread_) std::thread(driver).detach();
    else Worker::shared().run(driver);
  }

  /// Ends the driver's wait for activity, so a cancellation is seen now.
  void wake() {
    std::lock_guard lock(mutex_);
    if (multi_) curl_->multi_wakeup(multi_);
  }

 private:
  explicit TransferLoop(bool ownThread) : ownThread_(ownThread) {}

  /// The longest wait for activity: a fetch cancelled while nothing moves
  /// ends within it.
  static constexpr int PollMilliseconds = 100;

  static void complete(const std::shared_ptr<PendingFetch>& fetch) {
    fetch->exchange.reset();
    RunLoop::main().post([fetch] {
      if (fetch->completion) fetch->completion(std::move(fetch->result));
    });
  }

  void drive() {
    for (;;) {
      std::vector<std::shared_ptr<PendingFetch>> incoming;
      {
        std::lock_guard lock(mutex_);
        incoming.swap(queued_);
        if (incoming.empty() && active_.empty()) {
          driving_ = false;
          return;
        }
      }
      for (auto& fetch : incoming) begin(std::move(fetch));
      if (active_.empty()) continue;
      int running = 0;
      curl_->multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_->multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE) end(message->easy_handle, message->data.result);
      // Cancelled while nothing moved: libcurl would only tell at its next
      // progress report.
      std::vector<CURL*> cancelled;
      for (const auto& [handle, fetch] : active_)
        if (fetch->cancellation->isCancelled() || fetch->exchange->isAbandoned()) cancelled.push_back(handle);
      for (CURL* handle : cancelled) end(handle, CURLE_ABORTED_BY_CALLBACK);
      if (!active_.empty()) curl_->multi_poll(multi_, nullptr, 0, PollMilliseconds, nullptr);
    }
  }

  void begin(std::shared_ptr<PendingFetch> fetch) {
    if (auto refused = refusal(fetch->request, fetch->cancellation.get())) {
      fetch->result = std::move(*refused);
      return complete(fetch);
    }
    std::string loadFailure;
    const Curl* library = loadedCurl(loadFailure);
    if (library && !multi_) {
      CURLM* made = library->multi_init();
      std::lock_guard lock(mutex_);
      curl_ = library;
      multi_ = made;
    }
    if (!library || !multi_) {
      fetch->result.effectiveURL = fetch->request.url;
      fetch->result.failure = HTTPFetchResult::Failure::connection;
      fetch->result.errorDescription = library ? "the HTTP client could not start" : loadFailure;
      return complete(fetch);
    }
    fetch->exchange =
        std::make_unique<Exchange>(*curl_, fetch->request, fetch->cancellation.get(), fetch->result, fetch->sink.get());
    fetch->exchange->setGeneration(fetch->generation);
    CURL* handle = fetch->exchange->handle();
    if (!handle || curl_->multi_add_handle(multi_, handle) != CURLM_OK) {
      fetch->exchange->finish(CURLE_FAILED_INIT);
      return complete(fetch);
    }
    active_.emplace(handle, std::move(fetch));
  }

  void end(CURL* handle, CURLcode code) {
    auto found = active_.find(handle);
    if (found == active_.end()) return;
    std::shared_ptr<PendingFetch> fetch = std::move(found->second);
    active_.erase(found);
    curl_->multi_remove_handle(multi_, handle);
    fetch->exchange->finish(code);
    complete(fetch);
  }

  const bool ownThread_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<PendingFetch>> queued_;  // under mutex_
  bool driving_ = false;                               // under mutex_
  const Curl* curl_ = nullptr;                         // set once, under mutex_
  CURLM* multi_ = nullptr;                             // set once, under mutex_
  // The driving thread's own.
  std::unordered_map<CURL*, std::shared_ptr<PendingFetch>> active_;
};

}  // namespace

HTTPFetchResult httpFetch(const HTTPFetchRequest& request, const HTTPFetchCancellation* cancellation) {
  if (auto refused = refusal(request, cancellation)) return std::move(*refused);
  HTTPFetchResult result;
  result.effectiveURL = request.url;
  std::string loadFailure;
  const Curl* library = loadedCurl(loadFailure);
  if (!library) {
    result.failure = HTTPFetchResult::Failure::connection;
    result.errorDescription = std::move(loadFailure);
    return result;
  }
  Exchange exchange(*library, request, cancellation, result);
  exchange.finish(exchange.handle() ? library->easy_perform(exchange.handle()) : CURLE_FAILED_INIT);
  return result;
}

std::shared_ptr<HTTPFetchCancellation> httpFetchOnWorker(HTTPFetchRequest request,
                                                         std::function<void(HTTPFetchResult)> completion) {
  auto fetch = std::make_shared<PendingFetch>();
  fetch->request = std::move(request);
  fetch->cancellation = std::make_shared<HTTPFetchCancellation>();
  fetch->completion = std::move(completion);
  auto cancellation = fetch->cancellation;
  TransferLoop::shared().add(std::move(fetch));
  return cancellation;
}

std::shared_ptr<HTTPFetchCancellation> httpFetchStreaming(HTTPFetchRequest request,
                                                          std::shared_ptr<HTTPFetchBodySink> sink,
                                                          std::function<void(HTTPFetchResult)> completion) {
  auto fetch = std::make_shared<PendingFetch>();
  fetch->request = std::move(request);
  fetch->request.method = "GET";
  fetch->request.parts.clear();
  fetch->cancellation = std::make_shared<HTTPFetchCancellation>();
  fetch->completion = std::move(completion);
  fetch->sink = std::move(sink);
  auto cancellation = fetch->cancellation;
  TransferLoop::streams().add(std::move(fetch));
  return cancellation;
}

void wakeStreamingFetches() { TransferLoop::streams().wake(); }

AbandonedFetches abandonFetches() {
  const AbandonedFetches underWay{exchangesUnderWay.load(), streamsUnderWay.load()};
  abandonments.fetch_add(1);
  TransferLoop::shared().wake();
  TransferLoop::streams().wake();
  return underWay;
}

size_t fetchesUnderWay() { return exchangesUnderWay.load(); }

uint64_t fetchesEnded() { return exchangesEnded.load(); }
