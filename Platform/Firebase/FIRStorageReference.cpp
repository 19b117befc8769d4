/*
 * Gives a path inside an app's storage and runs uploads, downloads, URL lookups and deletes on the
 * storage's local bucket. Each operation first fetches the bucket through storageBucketOf, then
 * calls the bucket, and converts the bucket's Result into an NSError. The answer is posted to the
 * main run loop, so completions come later and never from inside the call. References are plain
 * values: child and name only split or join the path, and they never touch the bucket.
 */
#include "Platform/Firebase/FIRStorageReference.h"

#include "Platform/Firebase/FIRStorage.h"
#include "Platform/Firebase/FIRStorageMetadata.h"
#include "Platform/Firebase/StorageBucket.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

// Turns a bucket failure into a storage error code. none gives no error, and ioFailure, like any
// value not handled here, becomes unknown.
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
  // An empty Result counts as success in the callers' `if (result)` tests, so their later bucket
  // steps run only when a bucket exists.
  if (*bucket) return {};
  return {StorageBucket::Failure::unavailable, "the storage cannot be used: " + storage.unavailableReason()};
}

}  // namespace

Ref<FIRStorageReference> FIRStorageReference::make(Ref<FIRStorage> storage, std::string fullPath) {
  auto reference = std::make_shared<FIRStorageReference>();
  reference->storage_ = std::move(storage);
  reference->fullPath_ = std::move(fullPath);
  return reference;
}

Ref<FIRStorageReference> FIRStorageReference::child(const std::string& path) const {
  // The root reference has an empty path, so its child "a/b" is "a/b" and not "/a/b". The child
  // "cat.png" of "images" is "images/cat.png".
  return make(storage_, fullPath_.empty() ? path : fullPath_ + "/" + path);
}

std::string FIRStorageReference::name() const {
  const size_t slash = fullPath_.rfind('/');
  // "images/cat.png" gives "cat.png". A path with no slash, including the root's empty one, is
  // returned whole.
  return slash == std::string::npos ? fullPath_ : fullPath_.substr(slash + 1);
}

void FIRStorageReference::putData(const Ref<NSData>& data, const Ref<FIRStorageMetadata>& metadata,
                                  PutCompletion completion) {
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result result = storageBucketOf(*storage_, &bucket);
  StorageBucket::Object stored;
  // Missing data is stored as zero bytes. Missing metadata stores no content type and an empty
  // custom map.
  if (result)
    result =
        bucket->put(fullPath_, data ? data->bytes() : std::string(), metadata ? metadata->contentType() : std::nullopt,
                    metadata ? metadata->customMetadata() : FIRStorageMetadata::CustomMetadata{}, &stored);
  Ref<FIRStorageMetadata> answer;
  if (result) {
    answer = std::make_shared<FIRStorageMetadata>();
    answer->setContentType(stored.contentType);
    answer->setCustomMetadata(stored.customMetadata);
    // The answer's metadata is taken from what the bucket reports it stored, such as the name and
    // size, not from the metadata passed in.
    answer->setStored(storage_->bucketName(), stored.name, stored.size);
  }
  // The upload is done even when no completion is given; only the answer is skipped.
  if (!completion) return;
  RunLoop::main().post(
      [completion = std::move(completion), answer, error = storageErrorOf(result)] { completion(answer, error); });
}

void FIRStorageReference::downloadURL(URLCompletion completion) {
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result result = storageBucketOf(*storage_, &bucket);
  if (result) {
    // faultFor can inject a failure for this operation and path. It is reported as ioFailure,
    // which storageErrorOf turns into unknown.
    if (auto fault = StorageBucket::faultFor("downloadURL", fullPath_))
      result = {StorageBucket::Failure::ioFailure, *fault};
    else result = bucket->find(fullPath_, nullptr);
  }
  // The URL is a file URL to the local file backing the object. It is built only after find
  // succeeded.
  Ref<NSURL> url = result ? NSURL::fileURLWithPath(bucket->fileOf(fullPath_).string()) : nullptr;
  if (!completion) return;
  RunLoop::main().post(
      [completion = std::move(completion), url, error = storageErrorOf(result)] { completion(url, error); });
}

void FIRStorageReference::dataWithMaxSize(int64_t maxSize, DataCompletion completion) {
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result result = storageBucketOf(*storage_, &bucket);
  std::string bytes;
  // read is given maxSize, and an object over it comes back as tooLarge, which storageErrorOf maps
  // to downloadSizeExceeded.
  if (result) result = bucket->read(fullPath_, maxSize, &bytes);
  Ref<NSData> data = result ? NSData::dataWithBytes(std::move(bytes)) : nullptr;
  if (!completion) return;
  RunLoop::main().post(
      [completion = std::move(completion), data, error = storageErrorOf(result)] { completion(data, error); });
}

void FIRStorageReference::deleteObject(DeleteCompletion completion) {
  std::shared_ptr<StorageBucket> bucket;
  StorageBucket::Result result = storageBucketOf(*storage_, &bucket);
  if (result) result = bucket->remove(fullPath_);
  if (!completion) return;
  RunLoop::main().post([completion = std::move(completion), error = storageErrorOf(result)] { completion(error); });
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
