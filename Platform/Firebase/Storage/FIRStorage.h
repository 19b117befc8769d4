#pragma once
// One app's storage client: the root reference of the project's bucket
// (the options' STORAGE_BUCKET). The client picks its backend once, when it
// is made (StorageBackend.h): the embedded storage (EmbeddedStorage.h, a
// StorageBucket on this machine) or, for a hosted app, the hosted storage
// (HostedStorage.h), which opens no local bucket. A bucket that cannot be
// opened (no bucket named, a folder that cannot be made) still gives
// references; their operations complete with an error.
//
// Runtime: "FIRStorage" (class storageForApp:; reference, app).
#include <memory>
#include <string>

#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
class FIRStorageReference;
class NSError;
class StorageBucket;

class FIRStorage : public NSObject {
  VX_OBJECT(FIRStorage, NSObject)
 public:
  static constexpr const char* ErrorDomain = "FIRStorageErrorDomain";
  /// The codes of the errors the client gives.
  enum ErrorCode : int {
    unknown = 1,
    objectNotFound = 2,
    invalidArgument = 3,
    downloadSizeExceeded = 4,
    bucketUnavailable = 5,
  };

  /// The app's client, made on first use; an app without one is refused
  /// (NSInvalidArgumentException).
  static Ref<FIRStorage> storageForApp(const Ref<FIRApp>& app);
  /// Forgets every client and closes the buckets (FIRApp::resetAppsForTesting calls it).
  static void resetClientsForTesting();
  /// Asks every client's engine to finish what it was asked; answers
  /// whether any had work. Part of the host's settle.
  static bool waitForEngines();

  Ref<FIRStorageReference> reference();
  const Ref<FIRApp>& app() const { return app_; }
  /// The bucket's name; empty when the options name none.
  const std::string& bucketName() const { return bucketName_; }
  /// The embedded bucket; none when it could not be opened, and on a
  /// hosted app.
  const std::shared_ptr<StorageBucket>& bucket() const { return bucket_; }
  /// Why the embedded bucket could not be opened.
  const std::string& unavailableReason() const { return unavailableReason_; }
  /// Where the references' operations go.
  StorageBackend& backend() const { return *backend_; }

  static Ref<NSError> errorWithCode(ErrorCode code, const std::string& message);

  static void declareRuntimeFace(objc::ClassDeclaration<FIRStorage>& d);

 private:
  Ref<FIRApp> app_;
  std::string bucketName_;
  std::shared_ptr<StorageBucket> bucket_;
  std::string unavailableReason_;
  std::unique_ptr<StorageBackend> backend_;
};
