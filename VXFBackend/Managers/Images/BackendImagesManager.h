#pragma once
// Uploads the image values of an application's records to its cloud storage
// before the records are written. The records manager makes one for its
// application (or is given one) and reports this manager's failures as its
// own image-upload error.
//
// Storage layout of one record image:
//   BackendImage/<model unique id>/<record id>/<variable unique id>.png|.jpg
// The picture is fitted within 1600 x 1600 (aspect ratio kept, never
// enlarged), stored as PNG when it has transparency, else as JPEG at
// quality 0.8; the object's custom metadata is {"userId": uid} while a
// user is signed in, none otherwise. Nothing here deletes an object.
//
// Runtime: "VXFBackend.BackendImagesManager". Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Models/BackendResult.h"

class FIRStorageReference;
class UIImage;
class VXApplication;
class VXBackendImage;
class VXBackendRecord;
class VXBackendRecordReference;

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
  /// The uploads of one call done, or why not.
  using UploadResult = BackendResult<void, DatabaseError>;
  using CompletionBlock = std::function<void(const UploadResult&)>;
  /// Image values by the unique id of their variable.
  using UpdatedImages = std::map<std::string, Ref<VXBackendImage>>;

  /// Pictures are fitted within this many points each way.
  static constexpr double MaxImageSide = 1600;
  static constexpr double JPEGQuality = 0.8;

  BackendImagesManager() = default;  // not initialised yet: use managerWithApplication
  /// The only initialiser; the manager refers to the application without
  /// owning it.
  static Ref<BackendImagesManager> managerWithApplication(const Ref<VXApplication>& application);
  static void declareRuntimeFace(objc::ClassDeclaration<BackendImagesManager>& d);

  Ref<VXApplication> application() const { return application_.lock(); }

  /// Uploads the record's image values that are not uploaded yet (see the
  /// reference form); `recordFirebaseUniqueId` is the record's id.
  void uploadBackendImages(const VXBackendRecord& backendRecord, const std::string& recordFirebaseUniqueId,
                           CompletionBlock completionBlock);
  /// Uploads each image without a download URL and gives it its URL. The
  /// completion runs once, later on the main loop, when every upload of the
  /// call has finished: done when all succeeded (or nothing needed
  /// uploading), else the last error recorded. Images uploaded by a call
  /// that fails keep their URLs. An image with neither URL nor picture, or
  /// a picture that cannot be resized or encoded, is not uploaded and
  /// fails the call with `general` (logged); so does an application
  /// without backend storage.
  void uploadBackendImages(const Ref<VXBackendRecordReference>& backendRecordReference,
                           const UpdatedImages& updatedImages, CompletionBlock completionBlock);

  /// Whether the picture has an alpha channel, whether or not a pixel is
  /// translucent: it is then stored as PNG, else as JPEG.
  static bool imageHasAlpha(const UIImage& image);
  /// The picture fitted within MaxImageSide x MaxImageSide, never enlarged
  /// (the same picture when it fits); none when it cannot be resized.
  static Ref<UIImage> resizedForUpload(const Ref<UIImage>& image);

  /// For tests only: storing one (or none) outside tests is the broken
  /// invariant "Should only be used for testing".
  const std::shared_ptr<StorageMockProtocol>& overridenStorageMock() const { return overridenStorageMock_; }
  void setOverridenStorageMock(std::shared_ptr<StorageMockProtocol> mock);
  /// The storage root: the test override when set, else the application's
  /// bucket; none when the application has no backend app.
  Ref<FIRStorageReference> storageReference() const;

  /// For tests only (a broken invariant outside them), until users can
  /// sign in: the uid taken as the signed-in user's; none: nobody.
  static void setSignedInUserUidForTesting(std::optional<std::string> uid);

 private:
  struct UploadCall;
  static void counterStep(const std::shared_ptr<UploadCall>& call, int delta);
  /// The signed-in user's uid, or none.
  std::optional<std::string> currentUserUid() const;

  std::weak_ptr<VXApplication> application_;
  std::shared_ptr<StorageMockProtocol> overridenStorageMock_;
};
