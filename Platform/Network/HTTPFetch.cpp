#include "Network/HTTPFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "Foundation/RunLoop.h"
#include "Foundation/Worker.h"
#include "Network/LoadedLibrary.h"
#include "Network/NetworkReachability.h"

namespace {

struct Transfer {
  const HTTPFetchRequest& request;
  const HTTPFetchCancellation* cancellation;
  HTTPFetchResult& result;
  bool bodyTooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t length = size * count;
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
  auto& headers = static_cast<Transfer*>(context)->result.headers;
  const size_t length = size * count;
  const std::string line(data, length);
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new response (after a redirect or a 100 Continue)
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
  return transfer.cancellation && transfer.cancellation->isCancelled() ? 1 : 0;
}

HTTPFetchResult::Failure failureOf(CURLcode code, const Transfer& transfer) {
  using F = HTTPFetchResult::Failure;
  if (transfer.bodyTooLarge) return F::tooLarge;
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return F::invalidURL;
    case CURLE_OPERATION_TIMEDOUT:
      return F::timedOut;
    case CURLE_FILESIZE_EXCEEDED:
      return F::tooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return F::cancelled;
    default:
      return F::connection;
  }
}

bool isHTTP(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "http" || scheme == "https";
}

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
    curl.share_setopt(made, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void*) {
      locks[data].lock();
    });
    curl.share_setopt(made, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void*) { locks[data].unlock(); });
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

HTTPFetchResult httpFetch(const HTTPFetchRequest& request, const HTTPFetchCancellation* cancellation) {
  using F = HTTPFetchResult::Failure;
  if (cancellation && cancellation->isCancelled()) return unsent(request, F::cancelled, "cancelled");
  for (const auto& [name, value] : request.headers)
    if (!httpHeaderIsSafe(name, value))
      return unsent(request, F::invalidRequest, "the header \"" + name + "\" holds a line break or is not a name");
  if (!NetworkReachability::isReachable() && isHTTP(request.url))
    return unsent(request, F::offline, "The Internet connection appears to be offline.");
  HTTPFetchResult result;
  result.effectiveURL = request.url;
  std::string loadFailure;
  const Curl* library = loadedCurl(loadFailure);
  if (!library) {
    result.failure = HTTPFetchResult::Failure::connection;
    result.errorDescription = std::move(loadFailure);
    return result;
  }
  const Curl& curl = *library;
  std::unique_ptr<CURL, decltype(curl.easy_cleanup)> easy(curl.easy_init(), curl.easy_cleanup);
  CURL* handle = easy.get();
  if (!handle) {
    result.failure = HTTPFetchResult::Failure::connection;
    result.errorDescription = "the HTTP client could not start";
    return result;
  }
  Transfer transfer{request, cancellation, result};
  std::unique_ptr<curl_slist, decltype(curl.slist_free_all)> headers(nullptr, curl.slist_free_all);
  for (const auto& [name, value] : request.headers)
    headers.reset(curl.slist_append(headers.release(), (name + ": " + value).c_str()));

  const long timeoutMs = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                             ? static_cast<long>(std::min(request.timeoutSeconds, 86400.0) * 1000)
                             : 60000;
  char errorBuffer[CURL_ERROR_SIZE] = "";
  curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  if (CURLSH* share = sharedState(curl)) curl.easy_setopt(handle, CURLOPT_SHARE, share);
  curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.allowedSchemes.c_str());
  curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
  curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, writeHeader);
  curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
  curl.easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  if (headers) curl.easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  std::unique_ptr<curl_mime, decltype(curl.mime_free)> form(nullptr, curl.mime_free);
  if (!request.parts.empty()) {
    form.reset(curl.mime_init(handle));
    for (const HTTPFetchPart& part : request.parts) {
      curl_mimepart* field = curl.mime_addpart(form.get());
      curl.mime_name(field, part.name.c_str());
      curl.mime_data(field, part.data.data(), part.data.size());
      if (part.fileName) curl.mime_filename(field, part.fileName->c_str());
      if (part.contentType) curl.mime_type(field, part.contentType->c_str());
    }
    curl.easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    if (request.method != "POST") curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "HEAD") {
    curl.easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl.easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl.easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode code = curl.easy_perform(handle);
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.statusCode);
  if (char* effective = nullptr; curl.easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.effectiveURL = effective;
  if (code != CURLE_OK) {
    result.failure = failureOf(code, transfer);
    result.body.clear();
    if (result.failure == HTTPFetchResult::Failure::tooLarge)
      result.errorDescription = "the response is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    else
      result.errorDescription = errorBuffer[0] ? errorBuffer : curl.easy_strerror(code);
  } else if (result.statusCode >= 400) {
    result.failure = HTTPFetchResult::Failure::httpStatus;
    result.errorDescription = "the server answered HTTP " + std::to_string(result.statusCode);
  }
  return result;
}

std::shared_ptr<HTTPFetchCancellation> httpFetchOnWorker(HTTPFetchRequest request,
                                                         std::function<void(HTTPFetchResult)> completion) {
  auto cancellation = std::make_shared<HTTPFetchCancellation>();
  auto result = std::make_shared<HTTPFetchResult>();
  Worker::shared().run(
      [request = std::move(request), cancellation, result] { *result = httpFetch(request, cancellation.get()); },
      [result, completion = std::move(completion)](std::exception_ptr) {
        if (completion) completion(std::move(*result));
      });
  return cancellation;
}
