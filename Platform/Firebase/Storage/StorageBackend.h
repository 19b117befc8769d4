#pragma once
// What the storage client's references ask of the place the objects live:
// the project's embedded bucket (EmbeddedStorage, over StorageBucket: files
// and rows on this machine) or the hosted storage service (HostedStorage,
// its REST interface).
//
// FIRStorage keeps the app and the bucket's name, and its references keep
// their paths; a backend only stores, reads and removes the object at a
// full path and answers its URL. It checks the name (as
// StorageBucket::checkName) and fails with the storage error domain's codes
// (FIRStorage::ErrorCode), the reason as the description. Every call is
// made on the main thread, and every answer arrives later on the main loop,
// never inside the call; a call without a completion still runs and
// answers nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ObjCClass.h"

class NSData;
class NSError;
class NSURL;

class StorageBackend {
 public:
  using PutCompletion = std::function<void(Ref<FIRStorageMetadata>, Ref<NSError>)>;
  using URLCompletion = std::function<void(Ref<NSURL>, Ref<NSError>)>;
  using DataCompletion = std::function<void(Ref<NSData>, Ref<NSError>)>;
  using DeleteCompletion = std::function<void(Ref<NSError>)>;

  virtual ~StorageBackend() = default;

  /// Stores the bytes as the object `name`, replacing one there; answers
  /// the stored object's metadata. Without a content type, the one read
  /// from the bytes is recorded (StorageBucket::contentTypeOfBytes).
  virtual void put(const std::string& name, std::string bytes, std::optional<std::string> contentType,
                   FIRStorageMetadata::CustomMetadata customMetadata, PutCompletion completion) = 0;
  /// The URL the object's bytes are loaded from.
  virtual void downloadURL(const std::string& name, URLCompletion completion) = 0;
  /// The object's bytes; downloadSizeExceeded when it has more than
  /// `maxSize`.
  virtual void read(const std::string& name, int64_t maxSize, DataCompletion completion) = 0;
  virtual void remove(const std::string& name, DeleteCompletion completion) = 0;
  /// Waits until the engine's own threads have finished what they were
  /// asked (their answers are then on the main loop); answers whether there
  /// was anything. Part of the host's settle.
  virtual bool waitUntilIdle() = 0;
  /// The bucket the objects' metadata names; empty when none is named.
  virtual const std::string& bucketName() const = 0;

 protected:
  /// Answers `completion`, when there is one, later on the main loop with
  /// `error` after `none` (the answer's other values): the failure of an
  /// operation that did not start.
  template <class Completion, class... None>
  static void failLater(Completion completion, Ref<NSError> error, None... none) {
    if (!completion) return;
    RunLoop::main().post(
        [completion = std::move(completion), error = std::move(error), none...] { completion(none..., error); });
  }
};
