#pragma once
// The storage of an app on the embedded backend: the bucket its options
// name (STORAGE_BUCKET), kept in the project's folder (StorageFolder) by a
// StorageBucket. Each operation is a job on the bucket's thread, run in the
// order asked; its completion is posted to the main loop. A bucket that
// cannot be opened (no bucket named, a folder that cannot be made, a
// database that cannot be opened) fails every operation with the reason
// (bucketUnavailable).
//
// Tests make an operation fail through StorageBucket::setFaultForTesting,
// asked on the main thread before each one ("put", "downloadURL", "read",
// "delete").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Firebase/Storage/StorageBucket.h"

class FIRApp;

class EmbeddedStorage : public StorageBackend {
 public:
  /// Opens the bucket of the app's project, its rows in the project's
  /// store (FIRApp::embeddedDatabase); `bucketName` is the bucket the
  /// stored objects' metadata names. A bucket that cannot be opened is said
  /// on standard error.
  EmbeddedStorage(FIRApp& app, std::string bucketName);

  /// The bucket; none when it could not be opened.
  const std::shared_ptr<StorageBucket>& bucket() const { return bucket_; }
  /// Why the bucket could not be opened.
  const std::string& unavailableReason() const { return unavailableReason_; }

  void put(const std::string& name, std::string bytes, std::optional<std::string> contentType,
           FIRStorageMetadata::CustomMetadata customMetadata, PutCompletion completion) override;
  void downloadURL(const std::string& name, URLCompletion completion) override;
  void read(const std::string& name, int64_t maxSize, DataCompletion completion) override;
  void remove(const std::string& name, DeleteCompletion completion) override;
  /// Waits for the bucket's thread.
  bool waitUntilIdle() override { return bucket_ && bucket_->waitUntilIdle(); }
  const std::string& bucketName() const override { return bucketName_; }

 private:
  /// Whether `operation` may be queued for the object `name`: the bucket
  /// is open and no test fault fails it.
  StorageBucket::Result ready(const char* operation, const std::string& name) const;

  std::string bucketName_;
  std::shared_ptr<StorageBucket> bucket_;
  std::string unavailableReason_;
};
