#include "Network/HTTPFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "Foundation/RunLoop.h"
#include "Foundation/Worker.h"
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

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// The connections, host names and TLS sessions that every fetch shares, so
/// that fetches to the same server reuse one connection. Made once and kept
/// to the end of the process (nothing is cleaned up at exit, after the TLS
/// library may have gone).
CURLSH* sharedState() {
  static std::mutex locks[CURL_LOCK_DATA_LAST];
  static CURLSH* share = [] {
    CURLSH* made = curl_share_init();
    if (!made) return made;
    curl_share_setopt(made, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void*) {
      locks[data].lock();
    });
    curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void*) { locks[data].unlock(); });
    for (curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
      curl_share_setopt(made, CURLSHOPT_SHARE, data);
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
  initialiseCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  CURL* handle = curl.get();
  if (!handle) {
    result.failure = HTTPFetchResult::Failure::connection;
    result.errorDescription = "the HTTP client could not start";
    return result;
  }
  Transfer transfer{request, cancellation, result};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  for (const auto& [name, value] : request.headers)
    headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));

  const long timeoutMs = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                             ? static_cast<long>(std::min(request.timeoutSeconds, 86400.0) * 1000)
                             : 60000;
  char errorBuffer[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  if (CURLSH* share = sharedState()) curl_easy_setopt(handle, CURLOPT_SHARE, share);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.allowedSchemes.c_str());
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, writeHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  if (headers) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form(nullptr, &curl_mime_free);
  if (!request.parts.empty()) {
    form.reset(curl_mime_init(handle));
    for (const HTTPFetchPart& part : request.parts) {
      curl_mimepart* field = curl_mime_addpart(form.get());
      curl_mime_name(field, part.name.c_str());
      curl_mime_data(field, part.data.data(), part.data.size());
      if (part.fileName) curl_mime_filename(field, part.fileName->c_str());
      if (part.contentType) curl_mime_type(field, part.contentType->c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    if (request.method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "HEAD") {
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode code = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.statusCode);
  if (char* effective = nullptr; curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.effectiveURL = effective;
  if (code != CURLE_OK) {
    result.failure = failureOf(code, transfer);
    result.body.clear();
    if (result.failure == HTTPFetchResult::Failure::tooLarge)
      result.errorDescription = "the response is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    else
      result.errorDescription = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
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
