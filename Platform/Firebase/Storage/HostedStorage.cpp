/*
 * Carries out the storage operations against a hosted storage REST service over HTTP. Each public
 * operation first gets the signed-in user's ID token through HostedTokenRenewal. The matching send
 * function then checks the bucket setting and the object name, builds a request on the object's
 * URL and fetches it on a worker. Its callback turns the result into an error or an answer for the
 * completion. A 401 with a renewal left runs the send again with a new token instead of
 * completing, so each send lambda captures its own copy of the config and arguments.
 */
#include "Platform/Firebase/Storage/HostedStorage.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/PercentEncoding.h"

namespace {

id hostedStorageText(std::string value) { return NSString::stringWithUTF8String(std::move(value)); }

/// Asks for the signed-in user's ID token, then runs `send` with it, the
/// completion and the token's one renewal (HostedTokenRenewal); a token
/// that cannot be had fails the completion (`none` before the error) and
/// nothing is sent.
template <class Completion, class Send, class... None>
void hostedStorageWithToken(const HostedStorage::IdTokenSource& idToken, Completion completion, Send send,
                            None... none) {
  // The completion is held once in a shared_ptr; the send lambda passes a copy into each send. A
  // renewal that sends again therefore still finds the original, and the failure lambda reaches
  // the same one.
  auto shared = std::make_shared<Completion>(std::move(completion));
  HostedTokenRenewal::send(
      idToken,
      [shared, send = std::move(send)](const std::optional<std::string>& token, HostedTokenRenewal::Renew renew) {
        send(token, *shared, std::move(renew));
      },
      [shared, none...](const std::string& error) {
        // An empty completion is not called. `none...` fills the value parameters ahead of the
        // error, such as a null metadata for put; remove passes nothing, so its completion gets
        // only the error.
        if (*shared)
          (*shared)(none..., FIRStorage::errorWithCode(FIRStorage::unknown,
                                                       "the signed-in user's ID token cannot be had: " + error));
      });
}

/// Whether the storage refused the ID token itself (expired or revoked):
/// a refusal of the user's rights is 403.
bool hostedStorageRefusedToken(const HTTPFetchResult& result) {
  // Only an HTTP status failure with 401 counts; 403, transport failures and other statuses reach
  // the completion as errors.
  return result.failure == HTTPFetchResult::Failure::httpStatus && result.statusCode == 401;
}

/// Why a name or the settings cannot serve, as the storage error to answer.
Ref<NSError> hostedStorageRefusal(const HostedBackendConfig& config, const std::string& name) {
  // The bucket is checked before the name, so without a bucket every name, accepted or not, gets
  // bucketUnavailable.
  if (config.storageBucket.empty())
    return FIRStorage::errorWithCode(FIRStorage::bucketUnavailable, "the storage cannot be used: the project " +
                                                                        config.projectId + " names no storage bucket");
  if (auto refused = StorageBucket::checkName(name))
    return FIRStorage::errorWithCode(FIRStorage::invalidArgument, *refused);
  return nullptr;
}

/// The error of an exchange that failed; none when it succeeded.
Ref<NSError> hostedStorageErrorOf(const HTTPFetchResult& result, const std::string& name) {
  using Failure = HTTPFetchResult::Failure;
  // Size and transport failures return at once; only an HTTP status failure falls through to read
  // the body for a reason.
  switch (result.failure) {
    case Failure::none: return nullptr;
    case Failure::tooLarge:
      return FIRStorage::errorWithCode(FIRStorage::downloadSizeExceeded,
                                       "the object " + name + " is larger than the size asked for");
    case Failure::httpStatus: break;
    case Failure::certificate:
      return FIRStorage::errorWithCode(FIRStorage::unknown,
                                       "the storage server cannot be used: " + result.errorDescription);
    default:
      return FIRStorage::errorWithCode(FIRStorage::unknown,
                                       "the storage server cannot be reached: " + result.errorDescription);
  }
  // The reason comes from a JSON body shaped {"error":{"message":...}}; any other body leaves it
  // empty, and only the status is shown.
  std::string reason;
  const id body = NSJSONSerialization::JSONObjectWithData(result.body);
  if (const auto* object = dynamic_cast<const NSDictionary*>(body.get()))
    if (const auto* error = dynamic_cast<const NSDictionary*>(object->objectForKey(std::string_view("error")).get()))
      if (const std::string* message = NSString::utf8StringOf(error->objectForKey(std::string_view("message"))))
        reason = *message;
  const std::string status = "HTTP " + std::to_string(result.statusCode);
  // For example, a 404 whose message is "Not Found" gives "Not Found (HTTP 404)", and a 404 with
  // an empty body gives "HTTP 404".
  const std::string text = reason.empty() ? status : reason + " (" + status + ")";
  switch (result.statusCode) {
    case 404: return FIRStorage::errorWithCode(FIRStorage::objectNotFound, "no object " + name + ": " + text);
    case 400: return FIRStorage::errorWithCode(FIRStorage::invalidArgument, text);
    // A 401 arrives here only when no renewal is left, because the callbacks try renew first. Both
    // 401 and 403 map to unknown, as the client's codes have none for access.
    case 401:
    case 403:
      return FIRStorage::errorWithCode(FIRStorage::unknown, "the storage refused access to " + name + ": " + text);
    default: break;
  }
  return FIRStorage::errorWithCode(FIRStorage::unknown, text);
}

// Every request allows only http and https, uses the one timeout and limits the answer body to
// MaxMetadataBytes; sendRead raises that limit afterward. Without a token, no Authorization header
// is sent.
HTTPFetchRequest hostedStorageRequest(std::string method, std::string url, const std::optional<std::string>& idToken) {
  HTTPFetchRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.allowedSchemes = "http,https";
  request.timeoutSeconds = HostedStorage::TimeoutSeconds;
  request.maxBodyBytes = HostedStorage::MaxMetadataBytes;
  if (idToken) request.headers.emplace_back("Authorization", "Bearer " + *idToken);
  return request;
}

/// A boundary that the bytes do not hold.
std::string hostedStorageBoundary(const std::string& bytes, const std::string& metadata) {
  // The boundary is a fixed prefix and 24 random hex digits. It is drawn again until it appears in
  // neither the file bytes nor the metadata JSON, since a boundary inside a part would end that
  // part early in the multipart body.
  static const char digits[] = "0123456789abcdef";
  std::random_device source;
  for (;;) {
    std::string boundary = "zendry-";
    for (int i = 0; i < 24; ++i) boundary += digits[source() % 16];
    if (bytes.find(boundary) == std::string::npos && metadata.find(boundary) == std::string::npos) return boundary;
  }
}

/// The metadata answered for an upload.
Ref<FIRStorageMetadata> hostedStorageMetadataOf(const NSDictionary& answer, const std::string& bucket,
                                                const std::string& name) {
  // Missing fields fall back: no contentType leaves it unset, and a missing bucket or name uses
  // the ones asked for. Size takes a decimal string or a number; anything else gives 0, as does
  // text with no leading digits under strtoll.
  auto metadata = std::make_shared<FIRStorageMetadata>();
  if (const std::string* type = NSString::utf8StringOf(answer.objectForKey(std::string_view("contentType"))))
    metadata->setContentType(*type);
  FIRStorageMetadata::CustomMetadata custom;
  if (const auto* entries = dynamic_cast<const NSDictionary*>(answer.objectForKey(std::string_view("metadata")).get()))
    for (const auto& entry : *entries)
      if (entry.keyText)
        if (const std::string* value = NSString::utf8StringOf(entry.value)) custom.emplace_back(*entry.keyText, *value);
  // Sorted by key, then value, so the order of the custom metadata does not depend on the answer's
  // dictionary order.
  std::sort(custom.begin(), custom.end());
  metadata->setCustomMetadata(std::move(custom));
  int64_t size = 0;
  const id sizeValue = answer.objectForKey(std::string_view("size"));
  if (const std::string* text = NSString::utf8StringOf(sizeValue)) size = std::strtoll(text->c_str(), nullptr, 10);
  else if (const auto* number = dynamic_cast<const NSNumber*>(sizeValue.get())) size = number->longLongValue();
  const std::string* answeredBucket = NSString::utf8StringOf(answer.objectForKey(std::string_view("bucket")));
  const std::string* answeredName = NSString::utf8StringOf(answer.objectForKey(std::string_view("name")));
  metadata->setStored(answeredBucket ? *answeredBucket : bucket, answeredName ? *answeredName : name, size);
  return metadata;
}

}  // namespace

HostedStorage::HostedStorage(HostedBackendConfig config, IdTokenSource idToken)
    : config_(std::move(config)), idToken_(std::move(idToken)) {}

void HostedStorage::put(const std::string& name, std::string bytes, std::optional<std::string> contentType,
                        FIRStorageMetadata::CustomMetadata customMetadata, PutCompletion completion) {
  // The trailing null metadata is the value placed before the error when no token can be had.
  hostedStorageWithToken(
      idToken_, std::move(completion),
      [config = config_, name, bytes = std::move(bytes), contentType = std::move(contentType),
       customMetadata = std::move(customMetadata)](const std::optional<std::string>& idToken, PutCompletion completion,
                                                   HostedTokenRenewal::Renew renew) {
        // Copied: a renewal sends them again.
        sendPut(config, name, bytes, contentType, customMetadata, idToken, std::move(completion), std::move(renew));
      },
      Ref<FIRStorageMetadata>());
}

void HostedStorage::downloadURL(const std::string& name, URLCompletion completion) {
  hostedStorageWithToken(
      idToken_, std::move(completion),
      [config = config_, name](const std::optional<std::string>& idToken, URLCompletion completion,
                               HostedTokenRenewal::Renew renew) {
        sendDownloadURL(config, name, idToken, std::move(completion), std::move(renew));
      },
      Ref<NSURL>());
}

void HostedStorage::read(const std::string& name, int64_t maxSize, DataCompletion completion) {
  hostedStorageWithToken(
      idToken_, std::move(completion),
      [config = config_, name, maxSize](const std::optional<std::string>& idToken, DataCompletion completion,
                                        HostedTokenRenewal::Renew renew) {
        sendRead(config, name, maxSize, idToken, std::move(completion), std::move(renew));
      },
      Ref<NSData>());
}

void HostedStorage::remove(const std::string& name, DeleteCompletion completion) {
  hostedStorageWithToken(idToken_, std::move(completion),
                         [config = config_, name](const std::optional<std::string>& idToken,
                                                  DeleteCompletion completion, HostedTokenRenewal::Renew renew) {
                           sendRemove(config, name, idToken, std::move(completion), std::move(renew));
                         });
}

std::string HostedStorage::objectURL(const HostedBackendConfig& config, const std::string& name) {
  return config.storageURL + "/v0/b/" + percentEncoded(config.storageBucket) + "/o/" + percentEncoded(name);
}

void HostedStorage::sendPut(const HostedBackendConfig& config, const std::string& name, std::string bytes,
                            std::optional<std::string> contentType,
                            const FIRStorageMetadata::CustomMetadata& customMetadata,
                            const std::optional<std::string>& idToken, PutCompletion completion,
                            HostedTokenRenewal::Renew renew) {
  // A refused name or a missing bucket fails only after the token was fetched, and nothing is
  // sent.
  if (Ref<NSError> refused = hostedStorageRefusal(config, name)) {
    failLater(std::move(completion), refused, Ref<FIRStorageMetadata>());
    return;
  }
  // A content type that was given wins; otherwise it is guessed from the bytes. The same type goes
  // into the JSON metadata and into the file part's header.
  const std::string type = contentType ? *contentType : StorageBucket::contentTypeOfBytes(bytes);
  std::vector<NSDictionary::Entry> custom;
  for (const auto& [key, value] : customMetadata) custom.push_back({hostedStorageText(key), hostedStorageText(value)});
  const id metadata = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {hostedStorageText("name"), hostedStorageText(name)},
      {hostedStorageText("contentType"), hostedStorageText(type)},
      {hostedStorageText("metadata"), std::make_shared<NSDictionary>(std::move(custom))}});
  // Metadata that cannot be serialized is sent as "{}".
  const std::string metadataJSON = NSJSONSerialization::dataWithJSONObject(metadata).value_or("{}");
  const std::string boundary = hostedStorageBoundary(bytes, metadataJSON);

  // The upload posts to the bucket's object collection with the name in the query, not to
  // objectURL.
  HTTPFetchRequest request = hostedStorageRequest(
      "POST", config.storageURL + "/v0/b/" + percentEncoded(config.storageBucket) + "/o?name=" + percentEncoded(name),
      idToken);
  request.headers.emplace_back("X-Goog-Upload-Protocol", "multipart");
  request.headers.emplace_back("Content-Type", "multipart/related; boundary=" + boundary);
  // The body has two parts, the JSON metadata and then the bytes with their type. Each part opens
  // with "--" and the boundary, the body closes with the boundary followed by "--", and the lines
  // end in CRLF as multipart requires.
  request.body = "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + metadataJSON +
                 "\r\n--" + boundary + "\r\nContent-Type: " + type + "\r\n\r\n";
  request.body += bytes;
  request.body += "\r\n--" + boundary + "--\r\n";
  httpFetchOnWorker(std::move(request), [completion = std::move(completion), bucket = config.storageBucket, name,
                                         renew = std::move(renew)](HTTPFetchResult result) {
    // A 401 with a renewal left hands the request back to HostedTokenRenewal to send again with a
    // new token, and this completion is not called.
    if (renew && hostedStorageRefusedToken(result)) return renew();
    // With no completion nobody waits, so the result is dropped.
    if (!completion) return;
    if (Ref<NSError> error = hostedStorageErrorOf(result, name)) {
      completion(nullptr, error);
      return;
    }
    const id answer = NSJSONSerialization::JSONObjectWithData(result.body);
    const auto* object = dynamic_cast<const NSDictionary*>(answer.get());
    // A success whose body is not a JSON object fails rather than answering with empty metadata.
    if (!object) {
      completion(nullptr, FIRStorage::errorWithCode(
                              FIRStorage::unknown, "the storage answered the upload of " + name + " with no metadata"));
      return;
    }
    completion(hostedStorageMetadataOf(*object, bucket, name), nullptr);
  });
}

void HostedStorage::sendDownloadURL(const HostedBackendConfig& config, const std::string& name,
                                    const std::optional<std::string>& idToken, URLCompletion completion,
                                    HostedTokenRenewal::Renew renew) {
  if (Ref<NSError> refused = hostedStorageRefusal(config, name)) {
    failLater(std::move(completion), refused, Ref<NSURL>());
    return;
  }
  const std::string url = objectURL(config, name);
  httpFetchOnWorker(hostedStorageRequest("GET", url, idToken), [completion = std::move(completion), url, name,
                                                                renew = std::move(renew)](HTTPFetchResult result) {
    if (renew && hostedStorageRefusedToken(result)) return renew();
    if (!completion) return;
    if (Ref<NSError> error = hostedStorageErrorOf(result, name)) {
      completion(nullptr, error);
      return;
    }
    const id answer = NSJSONSerialization::JSONObjectWithData(result.body);
    const auto* object = dynamic_cast<const NSDictionary*>(answer.get());
    // downloadTokens can hold several tokens separated by commas, and only the first is used:
    // "t1,t2" gives "t1", and a single token is taken whole. No tokens, an empty first token, or a
    // URL that NSURL refuses ends in the no-token error.
    const std::string* tokens =
        object ? NSString::utf8StringOf(object->objectForKey(std::string_view("downloadTokens"))) : nullptr;
    const std::string token = tokens ? tokens->substr(0, tokens->find(',')) : std::string();
    Ref<NSURL> download =
        token.empty() ? nullptr : NSURL::URLWithString(url + "?alt=media&token=" + percentEncoded(token));
    if (!download) {
      completion(nullptr,
                 FIRStorage::errorWithCode(FIRStorage::unknown, "the object " + name + " has no download token"));
      return;
    }
    completion(download, nullptr);
  });
}

void HostedStorage::sendRead(const HostedBackendConfig& config, const std::string& name, int64_t maxSize,
                             const std::optional<std::string>& idToken, DataCompletion completion,
                             HostedTokenRenewal::Renew renew) {
  if (Ref<NSError> refused = hostedStorageRefusal(config, name)) {
    failLater(std::move(completion), refused, Ref<NSData>());
    return;
  }
  // The bytes come from the object URL with alt=media; sendDownloadURL reads the metadata from the
  // same URL without it.
  HTTPFetchRequest request = hostedStorageRequest("GET", objectURL(config, name) + "?alt=media", idToken);
  // The body limit becomes maxSize, replacing MaxMetadataBytes; zero or a negative size sets it to
  // 0.
  request.maxBodyBytes = maxSize > 0 ? static_cast<size_t>(maxSize) : 0;
  httpFetchOnWorker(std::move(request),
                    [completion = std::move(completion), name, renew = std::move(renew)](HTTPFetchResult result) {
                      if (renew && hostedStorageRefusedToken(result)) return renew();
                      if (!completion) return;
                      if (Ref<NSError> error = hostedStorageErrorOf(result, name)) {
                        completion(nullptr, error);
                        return;
                      }
                      completion(NSData::dataWithBytes(std::move(result.body)), nullptr);
                    });
}

void HostedStorage::sendRemove(const HostedBackendConfig& config, const std::string& name,
                               const std::optional<std::string>& idToken, DeleteCompletion completion,
                               HostedTokenRenewal::Renew renew) {
  if (Ref<NSError> refused = hostedStorageRefusal(config, name)) {
    failLater(std::move(completion), refused);
    return;
  }
  httpFetchOnWorker(hostedStorageRequest("DELETE", objectURL(config, name), idToken),
                    [completion = std::move(completion), name, renew = std::move(renew)](HTTPFetchResult result) {
                      if (renew && hostedStorageRefusedToken(result)) return renew();
                      // The remove completion gets only an error, which is null on success.
                      if (completion) completion(hostedStorageErrorOf(result, name));
                    });
}
