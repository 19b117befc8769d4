/*
 * A reference holds only its client and a full path and checks nothing itself. child builds a new
 * reference on the same client. Each operation hands the full path and its completion unchanged to
 * the client's backend, which does the work and answers.
 */
#include "Platform/Firebase/Storage/FIRStorageReference.h"

#include <optional>
#include <utility>

#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<FIRStorageReference> FIRStorageReference::make(Ref<FIRStorage> storage, std::string fullPath) {
  auto reference = std::make_shared<FIRStorageReference>();
  reference->storage_ = std::move(storage);
  reference->fullPath_ = std::move(fullPath);
  return reference;
}

Ref<FIRStorageReference> FIRStorageReference::child(const std::string& path) const {
  // From the root the path is used as given ("a" stays "a"); otherwise the two are joined with one
  // slash ("a" and "b/c" give "a/b/c"). Slashes are not trimmed, so "a/" and "b" give "a//b".
  return make(storage_, fullPath_.empty() ? path : fullPath_ + "/" + path);
}

std::string FIRStorageReference::name() const {
  const size_t slash = fullPath_.rfind('/');
  // Same last-segment rule as the metadata's name; the root "" gives "".
  return slash == std::string::npos ? fullPath_ : fullPath_.substr(slash + 1);
}

void FIRStorageReference::putData(const Ref<NSData>& data, const Ref<FIRStorageMetadata>& metadata,
                                  PutCompletion completion) {
  // A null data uploads zero bytes, and null metadata sends no content type and no custom
  // metadata, so the backend chooses the type; the hosted one guesses it from the bytes.
  storage_->backend().put(
      fullPath_, data ? data->bytes() : std::string(), metadata ? metadata->contentType() : std::nullopt,
      metadata ? metadata->customMetadata() : FIRStorageMetadata::CustomMetadata{}, std::move(completion));
}

void FIRStorageReference::downloadURL(URLCompletion completion) {
  storage_->backend().downloadURL(fullPath_, std::move(completion));
}

void FIRStorageReference::dataWithMaxSize(int64_t maxSize, DataCompletion completion) {
  // maxSize reaches the backend as given; the hosted backend turns zero or a negative size into a
  // body limit of 0.
  storage_->backend().read(fullPath_, maxSize, std::move(completion));
}

void FIRStorageReference::deleteObject(DeleteCompletion completion) {
  storage_->backend().remove(fullPath_, std::move(completion));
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
