/*
 * Serves one app's storage bucket from a folder on this machine, with the objects' rows kept in
 * the project's embedded database. The constructor resolves folder, database and bucket; when any
 * of them cannot be used it keeps the reason, and every operation then fails in ready() with an
 * unavailable error, queuing nothing. Otherwise each operation queues a job on the bucket's own
 * thread, which does the work and posts the completion to the main loop, where
 * embeddedStorageErrorOf turns the bucket's result into the storage error the caller sees.
 */
#include "Platform/Firebase/Storage/EmbeddedStorage.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/StorageFolder.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// No failure gives no error; ioFailure, and any value the switch does not list, fall through to
// the unknown code.
Ref<NSError> embeddedStorageErrorOf(const StorageBucket::Result& result) {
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

}  // namespace

EmbeddedStorage::EmbeddedStorage(FIRApp& app, std::string bucketName) : bucketName_(std::move(bucketName)) {
  std::string problem;
  // Without a usable folder the reason names the project ID, empty when the app has no options,
  // plus the folder's own problem when it gave one.
  const std::optional<std::filesystem::path> folder = StorageFolder::folderOfApp(app, &problem);
  if (!folder) {
    unavailableReason_ = "the project " + (app.options() ? app.options()->projectID() : std::string()) +
                         " names no storage bucket that can be used" + (problem.empty() ? "" : ": " + problem);
  } else if (auto store = app.embeddedDatabase(&unavailableReason_)) {
    // The objects' rows live in the project's store.
    bucket_ = StorageBucket::open(*folder, store, &unavailableReason_);
  } else if (unavailableReason_.empty()) {
    unavailableReason_ = "the project's database is hosted, not on this machine";
  }
  // Told once, at construction; the app goes on and each later operation reports the same reason.
  if (!bucket_) std::fprintf(stderr, "Backend storage unavailable: %s\n", unavailableReason_.c_str());
}

// An empty Result means go on.
StorageBucket::Result EmbeddedStorage::ready(const char* operation, const std::string& name) const {
  if (!bucket_) return {StorageBucket::Failure::unavailable, "the storage cannot be used: " + unavailableReason_};
  // faultFor may answer a message for an operation and object name; it fails the call as
  // ioFailure, reported as an unknown error, before any job is queued.
  if (auto fault = StorageBucket::faultFor(operation, name)) return {StorageBucket::Failure::ioFailure, *fault};
  return {};
}

// Each job's completion is moved into the task posted to the main loop, so
// that whatever it holds is released on the main thread. The jobs hold the
// bucket by its address: a bucket ends only after its thread has run every
// job queued.

void EmbeddedStorage::put(const std::string& name, std::string bytes, std::optional<std::string> contentType,
                          FIRStorageMetadata::CustomMetadata customMetadata, PutCompletion completion) {
  if (const StorageBucket::Result result = ready("put", name); !result)
    return failLater(std::move(completion), embeddedStorageErrorOf(result), Ref<FIRStorageMetadata>());
  bucket_->enqueue([raw = bucket_.get(), completion = std::move(completion), bucketName = bucketName_, name,
                    bytes = std::move(bytes), contentType = std::move(contentType),
                    custom = std::move(customMetadata)]() mutable {
    StorageBucket::Object stored;
    const StorageBucket::Result result = raw->put(name, bytes, contentType, custom, &stored);
    // Without a completion the object is still stored; nothing is posted.
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, stored, bucketName] {
      Ref<FIRStorageMetadata> answer;
      // Metadata is built only on success; a failure completes with null metadata and the error.
      if (result) {
        answer = std::make_shared<FIRStorageMetadata>();
        answer->setContentType(stored.contentType);
        answer->setCustomMetadata(stored.customMetadata);
        answer->setStored(bucketName, stored.name, stored.size);
      }
      completion(answer, embeddedStorageErrorOf(result));
    });
  });
}

void EmbeddedStorage::downloadURL(const std::string& name, URLCompletion completion) {
  if (const StorageBucket::Result result = ready("downloadURL", name); !result)
    return failLater(std::move(completion), embeddedStorageErrorOf(result), Ref<NSURL>());
  bucket_->enqueue([raw = bucket_.get(), completion = std::move(completion), name]() mutable {
    // find only checks that the object exists; the URL is the object's file on disk, built in any
    // case but handed over only on success.
    const StorageBucket::Result result = raw->find(name, nullptr);
    const std::string file = raw->fileOf(name).string();
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, file] {
      completion(result ? NSURL::fileURLWithPath(file) : nullptr, embeddedStorageErrorOf(result));
    });
  });
}

void EmbeddedStorage::read(const std::string& name, int64_t maxSize, DataCompletion completion) {
  if (const StorageBucket::Result result = ready("read", name); !result)
    return failLater(std::move(completion), embeddedStorageErrorOf(result), Ref<NSData>());
  bucket_->enqueue([raw = bucket_.get(), completion = std::move(completion), name, maxSize]() mutable {
    // The buffer is shared, so the job fills it on the bucket's thread and the posted task hands
    // those same bytes to NSData.
    auto bytes = std::make_shared<std::string>();
    // A tooLarge failure of this read reaches the caller as downloadSizeExceeded.
    const StorageBucket::Result result = raw->read(name, maxSize, bytes.get());
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result, bytes] {
      completion(result ? NSData::dataWithBytes(std::move(*bytes)) : nullptr, embeddedStorageErrorOf(result));
    });
  });
}

void EmbeddedStorage::remove(const std::string& name, DeleteCompletion completion) {
  // The fault check knows this operation as "delete", not "remove".
  if (const StorageBucket::Result result = ready("delete", name); !result)
    return failLater(std::move(completion), embeddedStorageErrorOf(result));
  bucket_->enqueue([raw = bucket_.get(), completion = std::move(completion), name]() mutable {
    const StorageBucket::Result result = raw->remove(name);
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), result] { completion(embeddedStorageErrorOf(result)); });
  });
}
