#include "Platform/Firebase/Storage/FIRStorageReference.h"

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Hosted/HostedIdToken.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

Ref<NSError> storageErrorOf(const StorageBucket::Result& result) {
  switch (result.failure) {
    case StorageBucket::Failure::none: return nullptr;
    case StorageBucket::Failure::invalidName:
      return FIRStorage::errorWithCode(FIRStorage::invalidArgument, result.message);
    case StorageBucket::Failure::notFound: return FIRStorage::errorWithCode(FIRStorage::objectNotFound, result.message);
    case StorageBucket::Failure::tooLarge:
      return FIRStorage::errorWithCode(FIRStorage::downloadSizeExceeded, result.message);
    case StorageBucket::Failure::unavailable:
      return FIRStorage::errorWithCode(FIRStorage::bucketUnavailable, result.message);
    case StorageBucket::Failure::ioFailure: break;
  }
  return FIRStorage::errorWithCode(FIRStorage::unknown, result.message);
}

/// The bucket of a reference, or the reason it has none.
StorageBucket::Result storageBucketOf(const FIRStorage& storage, std::shared_ptr<StorageBucket>* bucket) {
  *bucket = storage.bucket();
  if (*bucket) return {};
  return {StorageBucket::Failure::unavailable, "the storage cannot be used: " + storage.unavailableReason()};
}

/// The hosted settings of the reference's app; none on the embedded backend.
const HostedBackendConfig* hostedStorageConfigOf(const FIRStorage& storage) {
  const auto& config = storage.app()->hostedConfig();
  return config ? &*config : nullptr;
}

/// Runs `operation` with the signed-in user's ID token (none while nobody
/// is signed in); a token that cannot be had fails the operation through
/// `fail`.
void withHostedStorageToken(FIRApp& app, std::function<void(const std::optional<std::string>&)> operation,
                            std::function<void(Ref<NSError>)> fail) {
  currentIdToken(app, [operation = std::move(operation), fail = std::move(fail)](std::optional<std::string> token,
                                                                                 const std::string& error) {
    if (!error.empty()) {
      fail(FIRStorage::errorWithCode(FIRStorage::unknown, "the signed-in user's ID token cannot be had: " + error));
      return;
    }
    operation(token);
  });
}

}  // namespace

Ref<FIRStorageReference> FIRStorageReference::make(Ref<FIRStorage> storage, std::string fullPath) {
  auto reference = std::make_shared<FIRStorageReference>();
  reference->storage_ = std::move(storage);
  reference->fullPath_ = std::move(fullPath);
  return reference;
}

Ref<FIRStorageReference> FIRStorageReference::child(const std::string& path) const {
  return make(storage_, fullPath_.empty() ? path : fullPath_ + "/" + path);
}

std::string FIRStorageReference::name() const {
  const size_t slash = fullPath_.rfind('/');
  return slash == std::string::npos ? fullPath_ : fullPath_.substr(slash + 1);
}

// Each operation runs on the bucket's thread; its completion is moved into
// the task posted to the main loop, so that whatever it holds is released on
// the main thread. The jobs hold the bucket by its address: a bucket ends
// only after its thread has run every job queued.

void FIRStorageReference::putData(const Ref<NSData>& data, const Ref<FIRStorageMetadata>& metadata,
                                  PutCompletion completion) {
  if (const HostedBackendConfig* hosted = hostedStorageConfigOf(*storage_)) {
    auto shared = std::make_shared<PutCompletion>(std::move(completion));
    withHostedStorageToken(
        *storage_->app(),
        [config = *hosted, name = fullPath_, bytes = data ? data->bytes() : std::string(),
         contentType = metadata ? metadata->contentType() : std::nullopt,
         custom = metadata ? metadata->customMetadata() : FIRStorageMetadata::CustomMetadata{},
         shared](const std::optional<std::string>& token) {
          HostedStorage::put(config, name, bytes, contentType, custom, token, std::move(*shared));
        },
        [shared](Ref<NSError> error) {
          if (*shared) (*shared)(nullptr, error);
        });
    return;
  }
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result ready = storageBucketOf(*storage_, &bucket);
  if (ready)
    if (auto fault = StorageBucket::faultFor("put", fullPath_)) ready = {StorageBucket::Failure::ioFailure, *fault};
  if (!ready) {
    if (completion)
      RunLoop::main().post(
          [completion = std::move(completion), error = storageErrorOf(ready)] { completion(nullptr, error); });
    return;
  }
  bucket->enqueue([raw = bucket.get(), completion = std::move(completion), bucketName = storage_->bucketName(),
                   name = fullPath_, bytes = data ? data->bytes() : std::string(),
                   contentType = metadata ? metadata->contentType() : std::nullopt,
                   custom = metadata ? metadata->customMetadata() : FIRStorageMetadata::CustomMetadata{}]() mutable {
    StorageBucket::Object stored;
    const StorageBucket::Result result = raw->put(name, bytes, contentType, custom, &stored);
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, stored, bucketName] {
      Ref<FIRStorageMetadata> answer;
      if (result) {
        answer = std::make_shared<FIRStorageMetadata>();
        answer->setContentType(stored.contentType);
        answer->setCustomMetadata(stored.customMetadata);
        answer->setStored(bucketName, stored.name, stored.size);
      }
      completion(answer, storageErrorOf(result));
    });
  });
}

void FIRStorageReference::downloadURL(URLCompletion completion) {
  if (const HostedBackendConfig* hosted = hostedStorageConfigOf(*storage_)) {
    auto shared = std::make_shared<URLCompletion>(std::move(completion));
    withHostedStorageToken(
        *storage_->app(),
        [config = *hosted, name = fullPath_, shared](const std::optional<std::string>& token) {
          HostedStorage::downloadURL(config, name, token, std::move(*shared));
        },
        [shared](Ref<NSError> error) {
          if (*shared) (*shared)(nullptr, error);
        });
    return;
  }
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result ready = storageBucketOf(*storage_, &bucket);
  if (ready)
    if (auto fault = StorageBucket::faultFor("downloadURL", fullPath_))
      ready = {StorageBucket::Failure::ioFailure, *fault};
  if (!ready) {
    if (completion)
      RunLoop::main().post(
          [completion = std::move(completion), error = storageErrorOf(ready)] { completion(nullptr, error); });
    return;
  }
  bucket->enqueue([raw = bucket.get(), completion = std::move(completion), name = fullPath_]() mutable {
    const StorageBucket::Result result = raw->find(name, nullptr);
    const std::string file = raw->fileOf(name).string();
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, file] {
      completion(result ? NSURL::fileURLWithPath(file) : nullptr, storageErrorOf(result));
    });
  });
}

void FIRStorageReference::dataWithMaxSize(int64_t maxSize, DataCompletion completion) {
  if (const HostedBackendConfig* hosted = hostedStorageConfigOf(*storage_)) {
    auto shared = std::make_shared<DataCompletion>(std::move(completion));
    withHostedStorageToken(
        *storage_->app(),
        [config = *hosted, name = fullPath_, maxSize, shared](const std::optional<std::string>& token) {
          HostedStorage::read(config, name, maxSize, token, std::move(*shared));
        },
        [shared](Ref<NSError> error) {
          if (*shared) (*shared)(nullptr, error);
        });
    return;
  }
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result ready = storageBucketOf(*storage_, &bucket);
  if (ready)
    if (auto fault = StorageBucket::faultFor("read", fullPath_)) ready = {StorageBucket::Failure::ioFailure, *fault};
  if (!ready) {
    if (completion)
      RunLoop::main().post(
          [completion = std::move(completion), error = storageErrorOf(ready)] { completion(nullptr, error); });
    return;
  }
  bucket->enqueue([raw = bucket.get(), completion = std::move(completion), name = fullPath_, maxSize]() mutable {
    auto bytes = std::make_shared<std::string>();
    const StorageBucket::Result result = raw->read(name, maxSize, bytes.get());
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, bytes] {
      completion(result ? NSData::dataWithBytes(std::move(*bytes)) : nullptr, storageErrorOf(result));
    });
  });
}

void FIRStorageReference::deleteObject(DeleteCompletion completion) {
  if (const HostedBackendConfig* hosted = hostedStorageConfigOf(*storage_)) {
    auto shared = std::make_shared<DeleteCompletion>(std::move(completion));
    withHostedStorageToken(
        *storage_->app(),
        [config = *hosted, name = fullPath_, shared](const std::optional<std::string>& token) {
          HostedStorage::remove(config, name, token, std::move(*shared));
        },
        [shared](Ref<NSError> error) {
          if (*shared) (*shared)(error);
        });
    return;
  }
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result ready = storageBucketOf(*storage_, &bucket);
  if (ready)
    if (auto fault = StorageBucket::faultFor("delete", fullPath_)) ready = {StorageBucket::Failure::ioFailure, *fault};
  if (!ready) {
    if (completion)
      RunLoop::main().post([completion = std::move(completion), error = storageErrorOf(ready)] { completion(error); });
    return;
  }
  bucket->enqueue([raw = bucket.get(), completion = std::move(completion), name = fullPath_]() mutable {
    const StorageBucket::Result result = raw->remove(name);
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result] { completion(storageErrorOf(result)); });
  });
}

std::string FIRStorageReference::description() const { return "gs://" + storage_->bucketName() + "/" + fullPath_; }

void FIRStorageReference::declareRuntimeFace(objc::ClassDeclaration<FIRStorageReference>& d) {
  using R = FIRStorageReference;
  d.method("child:", &R::child);
  d.method(
      "fullPath", +[](R* r) -> std::string { return r->fullPath(); });
  d.method(
      "name", +[](R* r) -> std::string { return r->name(); });
  d.method(
      "bucket", +[](R* r) -> std::string { return r->storage()->bucketName(); });
  d.method(
      "storage", +[](R* r) -> Ref<FIRStorage> { return r->storage(); });
  // The upload task is not kept by callers: nothing is returned.
  d.method(
      "putData:metadata:completion:",
      +[](R* r, Ref<NSData> data, Ref<FIRStorageMetadata> metadata, PutCompletion completion) {
        r->putData(data, metadata, std::move(completion));
      });
  d.method(
      "downloadURLWithCompletion:", +[](R* r, URLCompletion completion) { r->downloadURL(std::move(completion)); });
  d.method(
      "dataWithMaxSize:completion:",
      +[](R* r, long long maxSize, DataCompletion completion) { r->dataWithMaxSize(maxSize, std::move(completion)); });
  d.method(
      "deleteWithCompletion:", +[](R* r, DeleteCompletion completion) { r->deleteObject(std::move(completion)); });
  d.method(
      "description", +[](R* r) -> std::string { return r->description(); });
}
