#pragma once
// Storage of an app on the hosted backend, over the storage service's REST
// interface (base URL: the settings' storage endpoint):
// - upload: `POST {base}/v0/b/{bucket}/o?name={name}` with
//   `X-Goog-Upload-Protocol: multipart` and a multipart/related body: the
//   metadata as JSON ({"name", "contentType", "metadata": the custom
//   metadata}), then the bytes under their content type;
// - download URL: the object's metadata, `GET {base}/v0/b/{bucket}/o/{name}`,
//   whose first "downloadTokens" entry makes
//   `{base}/v0/b/{bucket}/o/{name}?alt=media&token={token}`;
// - bytes: `GET {base}/v0/b/{bucket}/o/{name}?alt=media`, bounded;
// - delete: `DELETE {base}/v0/b/{bucket}/o/{name}`.
// The object name is percent-encoded whole ("/" as %2F), in the path and
// in the query alike. Each request carries the signed-in user's ID token,
// when there is one, as `Authorization: Bearer <token>`.
//
// Names are checked as on the embedded storage (StorageBucket::checkName),
// before anything is sent; the content type is the one given, else read
// from the bytes, as the embedded storage records it. Failures are the
// storage error domain's codes (FIRStorage.h): 404 objectNotFound, 400
// invalidArgument, a download past its size downloadSizeExceeded, no bucket
// in the settings bucketUnavailable, anything else (the network, refused
// rights, a broken answer) unknown with the reason. Completions run later,
// on the main queue.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Runtime/ObjCClass.h"

struct HostedBackendConfig;
class NSData;
class NSError;
class NSURL;

class HostedStorage {
 public:
  using PutCompletion = std::function<void(Ref<FIRStorageMetadata>, Ref<NSError>)>;
  using URLCompletion = std::function<void(Ref<NSURL>, Ref<NSError>)>;
  using DataCompletion = std::function<void(Ref<NSData>, Ref<NSError>)>;
  using DeleteCompletion = std::function<void(Ref<NSError>)>;
  /// The largest metadata answer read.
  static constexpr size_t MaxMetadataBytes = size_t{1} << 20;
  static constexpr double TimeoutSeconds = 120;

  /// `{base}/v0/b/{bucket}/o/{encoded name}`.
  static std::string objectURL(const HostedBackendConfig& config, const std::string& name);

  static void put(const HostedBackendConfig& config, const std::string& name, std::string bytes,
                  std::optional<std::string> contentType, const FIRStorageMetadata::CustomMetadata& customMetadata,
                  const std::optional<std::string>& idToken, PutCompletion completion);
  static void downloadURL(const HostedBackendConfig& config, const std::string& name,
                          const std::optional<std::string>& idToken, URLCompletion completion);
  static void read(const HostedBackendConfig& config, const std::string& name, int64_t maxSize,
                   const std::optional<std::string>& idToken, DataCompletion completion);
  static void remove(const HostedBackendConfig& config, const std::string& name,
                     const std::optional<std::string>& idToken, DeleteCompletion completion);
};
