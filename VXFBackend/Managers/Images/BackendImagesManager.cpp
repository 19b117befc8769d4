/*
 * Uploads a record's image values to the application's storage and stores each download URL on its
 * image. One call picks out the images that still need uploading, asks once for the storage root,
 * then resizes each picture, chooses PNG or JPEG, starts its upload and, once it is stored,
 * fetches its download URL. All uploads of a call share one UploadCall: its counter rises before
 * each upload starts and falls when that image's URL step ends, and the step that brings it to
 * zero reports the result once. A failure found before an upload starts only marks the call
 * failed; the loop goes on with the next image.
 */
#include "VXFBackend/Managers/Images/BackendImagesManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Managers/Images/BackendSignedInUserSource.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

// One value for the whole process, shared by every manager; while set, currentUserUid returns it
// without asking the application.
std::optional<std::string>& imagesManagerSignedInUidForTesting() {
  static std::optional<std::string> uid;
  return uid;
}

}  // namespace

/// What one call's uploads share until the last of them finishes. The
/// mutex guards the count and the completion call.
struct BackendImagesManager::UploadCall {
  std::mutex guard;
  // Uploads started but not yet through their download-URL step.
  int count = 0;
  // The last error recorded; once set, it is never cleared, so the call ends as a failure.
  std::optional<DatabaseError> recordedError;
  CompletionBlock completion;
  // Keeps the completion to a single run even if the count passes through zero again.
  bool completed = false;
};

// Holds the application only weakly, so application() and storageReference() yield none once it is
// gone.
Ref<BackendImagesManager> BackendImagesManager::managerWithApplication(const Ref<VXApplication>& application) {
  auto manager = std::make_shared<BackendImagesManager>();
  manager->application_ = application;
  return manager;
}

void BackendImagesManager::declareRuntimeFace(objc::ClassDeclaration<BackendImagesManager>& d) {
  d.withholds("init");  // made only with its application
}

void BackendImagesManager::setOverridenStorageMock(std::shared_ptr<StorageMockProtocol> mock) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenStorageMock_ = std::move(mock);
}

void BackendImagesManager::setSignedInUserUidForTesting(std::optional<std::string> uid) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  imagesManagerSignedInUidForTesting() = std::move(uid);
}

// None when the application is gone, its user manager does not offer BackendSignedInUserSource, or
// nobody is signed in.
std::optional<std::string> BackendImagesManager::currentUserUid() const {
  // The one place the uploads read the signed-in user's uid.
  if (auto uid = imagesManagerSignedInUidForTesting()) return uid;
  Ref<VXApplication> owner = application();
  auto users = owner ? std::dynamic_pointer_cast<BackendSignedInUserSource>(owner->backendUserAuthManager()) : nullptr;
  Ref<FIRUser> user = users ? users->currentFirebaseUser() : nullptr;
  if (!user) return std::nullopt;
  return user->uid();
}

Ref<FIRStorageReference> BackendImagesManager::storageReference() const {
  // The mock wins even when the application has a backend app.
  if (overridenStorageMock_) return overridenStorageMock_->storageReference();
  Ref<VXApplication> owner = application();
  Ref<FIRApp> app = owner ? BackendFirebaseAppsManager::firebaseAppForVXApplication(owner) : nullptr;
  if (!app) return nullptr;
  return FIRStorage::storageForApp(app)->reference();
}

bool BackendImagesManager::imageHasAlpha(const UIImage& image) { return image.hasAlphaChannel(); }

Ref<UIImage> BackendImagesManager::resizedForUpload(const Ref<UIImage>& image) {
  if (!image) return nullptr;
  const CGSize size = image->size();
  // Returned as it is, not copied.
  if (size.width <= MaxImageSide && size.height <= MaxImageSide) return image;
  // For 3200 x 2400, the factor is min(0.5, 0.667) = 0.5, which gives 1600 x 1200. The clamp keeps
  // a very thin side at 1 or more: 4000 x 1 gives factor 0.4 and round(0.4) = 0, which becomes 1.
  const double factor = std::min(MaxImageSide / size.width, MaxImageSide / size.height);
  const CGSize fitted{std::min(MaxImageSide, std::max(1.0, std::round(size.width * factor))),
                      std::min(MaxImageSide, std::max(1.0, std::round(size.height * factor)))};
  return image->imageByResizingToSize(fitted);
}

void BackendImagesManager::uploadBackendImages(const VXBackendRecord& backendRecord,
                                               const std::string& recordFirebaseUniqueId,
                                               CompletionBlock completionBlock) {
  UpdatedImages images;
  // Only variables whose class is exactly VXBackendImage and whose value is one are taken. The map
  // is keyed by variable unique id, so a repeated id keeps the last one.
  for (const Ref<VXVariable>& variable : backendRecord.variablesSet()) {
    if (!variable || variable->variableClass() != VXBackendImage::staticClass()) continue;
    if (auto image = std::dynamic_pointer_cast<VXBackendImage>(variable->value())) images[variable->uniqueId()] = image;
  }
  uploadBackendImages(VXBackendRecordReference::referenceWithFirebaseUniqueId(recordFirebaseUniqueId, backendRecord),
                      images, std::move(completionBlock));
}

void BackendImagesManager::counterStep(const std::shared_ptr<UploadCall>& call, int delta) {
  std::lock_guard lock(call->guard);
  call->count += delta;
  // The count is zero only when every started upload has finished. The closing step (delta 0) also
  // finds it at zero when no upload started.
  if (call->count != 0 || call->completed) return;
  call->completed = true;
  if (call->completion) call->completion(call->recordedError ? UploadResult(*call->recordedError) : UploadResult());
}

void BackendImagesManager::uploadBackendImages(const Ref<VXBackendRecordReference>& backendRecordReference,
                                               const UpdatedImages& updatedImages, CompletionBlock completionBlock) {
  // With no reference, both ids are empty, and the storage path then has empty segments.
  const std::string modelId = backendRecordReference ? backendRecordReference->backendModelUniqueId() : "";
  const std::string recordId = backendRecordReference ? backendRecordReference->firebaseUniqueId() : "";
  VXFLog::log()->debug("BackendImagesManager - upload - " + modelId + " - " + recordId + " - " +
                       std::to_string(updatedImages.size()));

  auto call = std::make_shared<UploadCall>();
  // The completion always comes later on the main loop, also when nothing
  // was uploaded.
  call->completion = [completionBlock = std::move(completionBlock)](const UploadResult& result) {
    if (completionBlock) RunLoop::main().post([completionBlock, result] { completionBlock(result); });
  };
  // Captures by reference and is used only within this loop. It marks the call failed but does not
  // stop the other images.
  const auto fail = [&](const std::string& message) {
    VXFLog::log()->error(message);
    call->recordedError = DatabaseError::general;
  };

  Ref<FIRStorageReference> root;
  // The root is asked for only when some image really needs uploading, so an application without
  // storage fails a call only if there is something to upload. After that first logged failure,
  // the remaining images are skipped silently.
  bool rootAsked = false;
  for (const auto& [variableId, image] : updatedImages) {
    if (image && image->isUploaded()) {
      VXFLog::log()->verbose("BackendImagesManager - image uploaded - " + recordId + " - " + variableId);
      continue;
    }
    if (!image || !image->image()) {
      fail("BackendImagesManager - Not able to not have downloadUrl and also no image - " + recordId + " - " +
           variableId);
      continue;
    }
    if (!rootAsked) {
      rootAsked = true;
      root = storageReference();
      if (!root) fail("BackendImagesManager - the application has no backend storage - " + recordId);
    }
    if (!root) continue;

    // A fresh metadata object per image; the uid is read again for each one.
    Ref<FIRStorageMetadata> metadata = FIRStorageMetadata::metadataWithDictionary(std::make_shared<NSDictionary>());
    if (std::optional<std::string> uid = currentUserUid(); uid && metadata)
      metadata->setCustomMetadata({{"userId", *uid}});

    Ref<UIImage> resized = resizedForUpload(image->image());
    if (!resized) {
      fail("BackendImagesManager - the picture cannot be resized - " + recordId + " - " + variableId);
      continue;
    }
    Ref<FIRStorageReference> folder = root->child("BackendImage")->child(modelId)->child(recordId);
    Ref<NSData> data;
    Ref<FIRStorageReference> file;
    // A picture with an alpha channel is stored as PNG even if every pixel is opaque.
    if (imageHasAlpha(*resized)) {
      VXFLog::log()->verbose("BackendImagesManager - image has alpha - " + recordId + " - " + variableId);
      data = resized->PNGRepresentation();
      file = folder->child(variableId + ".png");
    } else {
      VXFLog::log()->verbose("BackendImagesManager - image without alpha - " + recordId + " - " + variableId);
      data = resized->JPEGRepresentation(JPEGQuality);
      file = folder->child(variableId + ".jpg");
    }
    if (!data) {
      fail("BackendImagesManager - the picture cannot be encoded - " + recordId + " - " + variableId);
      continue;
    }

    // Counted before putData starts, so this upload's own callback cannot take the count to zero
    // before the upload is counted.
    counterStep(call, +1);
    file->putData(
        data, metadata,
        [call, file, image, recordId, variableId](const Ref<FIRStorageMetadata>&, const Ref<NSError>& error) {
          if (error) {
            const std::string description = error->localizedDescription();
            VXFLog::log()->error("Upload Backend Image - upload failed - " + description + " - " + recordId + " - " +
                                 variableId + " - " + description);
            call->recordedError = DatabaseError::general;
            counterStep(call, -1);
            return;
          }
          VXFLog::log()->verbose("Upload Backend Image - upload success - " + recordId + " - " + variableId);
          // The picture is stored by now. A missing URL leaves the image without one and fails the
          // call with generateDownloadUrlFailed, and the stored object is not removed.
          file->downloadURL([call, image, recordId, variableId](const Ref<NSURL>& url, const Ref<NSError>& urlError) {
            if (urlError || !url) {
              VXFLog::log()->error("Create Download url for Backend Image failed - " +
                                   (urlError ? urlError->localizedDescription() : std::string("no URL")));
              call->recordedError = DatabaseError::generateDownloadUrlFailed;
            } else {
              VXFLog::log()->verbose("Upload Backend Image - all success - " + recordId + " - " + variableId);
              image->updateDownloadUrl(url);
            }
            // Reached on both paths, so every counted upload is uncounted exactly once.
            counterStep(call, -1);
          });
        });
  }
  // Completes the call here if no upload was started.
  counterStep(call, 0);
}
