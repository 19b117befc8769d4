#pragma once
// Uploads the image values of an application's records to its cloud storage
// before the records are written. The records manager makes one for its
// application (or is given one) and reports this manager's failures as its
// own image-upload error.
//
// Runtime: "VXFBackend.BackendImagesManager". Main thread only.
#include <memory>

#include "Platform/Runtime/ObjCClass.h"

class FIRStorageReference;
class VXApplication;

/// Gives tests the storage root to use instead of the application's.
class StorageMockProtocol {
 public:
  virtual ~StorageMockProtocol() = default;
  virtual Ref<FIRStorageReference> storageReference() = 0;
};

class BackendImagesManager : public NSObject {
  VX_OBJECT_NAMED(BackendImagesManager, NSObject, "VXFBackend.BackendImagesManager")
 public:
  /// Why an upload of a record's images failed. No text of its own: the
  /// records manager wraps it.
  enum class DatabaseError {
    general,                    // an upload failed
    offline,                    // never produced here
    generateDownloadUrlFailed,  // the picture is stored, its download URL could not be had
  };

  BackendImagesManager() = default;  // not initialised yet: use managerWithApplication
  /// The only initialiser; the manager refers to the application without
  /// owning it.
  static Ref<BackendImagesManager> managerWithApplication(const Ref<VXApplication>& application);

  Ref<VXApplication> application() const { return application_.lock(); }

  /// For tests only: storing one (or none) outside tests is the broken
  /// invariant "Should only be used for testing".
  const std::shared_ptr<StorageMockProtocol>& overridenStorageMock() const { return overridenStorageMock_; }
  void setOverridenStorageMock(std::shared_ptr<StorageMockProtocol> mock);

 private:
  std::weak_ptr<VXApplication> application_;
  std::shared_ptr<StorageMockProtocol> overridenStorageMock_;
};
