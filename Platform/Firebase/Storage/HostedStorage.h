#pragma once
// The storage of an app on the hosted backend, over the storage service's
// REST interface (base URL: the settings' storage endpoint):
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
// when there is one, as `Authorization: Bearer <token>`: the token is asked
// for first, and a token that cannot be had fails the operation (unknown)
// with nothing sent. A token the service refuses (401) is renewed once and
// the request sent again (HostedTokenRenewal).
//
// Names are checked as on the embedded storage (StorageBucket::checkName),
// before anything is sent; the content type is the one given, else read
// from the bytes, as the embedded storage records it. Failures are the
// storage error domain's codes (FIRStorage.h): 404 objectNotFound, 400
// invalidArgument, a download past its size downloadSizeExceeded, no bucket
// in the settings bucketUnavailable, anything else (the network, refused
// rights, a broken answer) unknown with the reason. Completions run later,
// on the main queue; the requests under way hold no engine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"
#include "Platform/Firebase/Storage/StorageBackend.h"

class HostedStorage : public StorageBackend {
 public:
  using TokenReply = HostedTokenRenewal::TokenReply;
  /// Asks for the signed-in user's ID token (a new one with `forceRefresh`)
  /// and answers `reply` later, on the main queue (as currentIdToken): none
  /// with an empty error while nobody is signed in, none with the reason
  /// when it cannot be had.
  using IdTokenSource = HostedTokenRenewal::TokenSource;
  /// The largest metadata answer read.
  static constexpr size_t MaxMetadataBytes = size_t{1} << 20;
  static constexpr double TimeoutSeconds = 120;

  HostedStorage(HostedBackendConfig config, IdTokenSource idToken);

  /// `{base}/v0/b/{bucket}/o/{encoded name}`.
  static std::string objectURL(const HostedBackendConfig& config, const std::string& name);

  void put(const std::string& name, std::string bytes, std::optional<std::string> contentType,
           FIRStorageMetadata::CustomMetadata customMetadata, PutCompletion completion) override;
  void downloadURL(const std::string& name, URLCompletion completion) override;
  void read(const std::string& name, int64_t maxSize, DataCompletion completion) override;
  void remove(const std::string& name, DeleteCompletion completion) override;
  /// The answers come from the server: nothing here to wait for.
  bool waitUntilIdle() override { return false; }
  const std::string& bucketName() const override { return config_.storageBucket; }

 private:
  // The requests, once the ID token is had (none: nobody is signed in).
  static void sendPut(const HostedBackendConfig& config, const std::string& name, std::string bytes,
                      std::optional<std::string> contentType, const FIRStorageMetadata::CustomMetadata& customMetadata,
                      const std::optional<std::string>& idToken, PutCompletion completion,
                      HostedTokenRenewal::Renew renew);
  static void sendDownloadURL(const HostedBackendConfig& config, const std::string& name,
                              const std::optional<std::string>& idToken, URLCompletion completion,
                              HostedTokenRenewal::Renew renew);
  static void sendRead(const HostedBackendConfig& config, const std::string& name, int64_t maxSize,
                       const std::optional<std::string>& idToken, DataCompletion completion,
                       HostedTokenRenewal::Renew renew);
  static void sendRemove(const HostedBackendConfig& config, const std::string& name,
                         const std::optional<std::string>& idToken, DeleteCompletion completion,
                         HostedTokenRenewal::Renew renew);

  HostedBackendConfig config_;
  IdTokenSource idToken_;
};
