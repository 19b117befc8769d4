#pragma once
// A location in a storage bucket: the root, or an object's full path.
// `child:` appends a path as given; the name is checked when an operation
// runs, and a refused name fails that operation through its completion.
// Completions always come later, on the main loop. The operations go to
// the client's backend (StorageBackend.h) with the reference's full path.
//
// Runtime: "FIRStorageReference" (child:, putData:metadata:completion:,
// downloadURLWithCompletion:, dataWithMaxSize:completion:,
// deleteWithCompletion:, fullPath, name, bucket, storage).
#include <cstdint>
#include <string>

#include "Platform/Firebase/Storage/StorageBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRStorage;
class FIRStorageMetadata;
class NSData;
class NSError;
class NSURL;

class FIRStorageReference : public NSObject {
  VX_OBJECT(FIRStorageReference, NSObject)
 public:
  using PutCompletion = StorageBackend::PutCompletion;
  using URLCompletion = StorageBackend::URLCompletion;
  using DataCompletion = StorageBackend::DataCompletion;
  using DeleteCompletion = StorageBackend::DeleteCompletion;

  static Ref<FIRStorageReference> make(Ref<FIRStorage> storage, std::string fullPath);

  Ref<FIRStorageReference> child(const std::string& path) const;
  /// The object's path in the bucket ("" for the root).
  const std::string& fullPath() const { return fullPath_; }
  /// The last segment of the path.
  std::string name() const;
  const Ref<FIRStorage>& storage() const { return storage_; }

  /// Stores the bytes under this path, replacing an object there; the
  /// completion gets the stored object's metadata.
  void putData(const Ref<NSData>& data, const Ref<FIRStorageMetadata>& metadata, PutCompletion completion);
  /// The object's URL: the URL of its file.
  void downloadURL(URLCompletion completion);
  /// The object's bytes; an error when it has more than maxSize.
  void dataWithMaxSize(int64_t maxSize, DataCompletion completion);
  void deleteObject(DeleteCompletion completion);

  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<FIRStorageReference>& d);

 private:
  Ref<FIRStorage> storage_;
  std::string fullPath_;
};
