#pragma once
// The metadata of a stored object: what an upload gives (content type,
// custom metadata) and what the storage answers (bucket, name, size).
//
// Runtime: "FIRStorageMetadata" (initWithDictionary:, customMetadata,
// setCustomMetadata:, contentType, setContentType:, bucket, name, path,
// size).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class FIRStorageMetadata : public NSObject {
  VX_OBJECT(FIRStorageMetadata, NSObject)
 public:
  using CustomMetadata = std::vector<std::pair<std::string, std::string>>;

  /// Metadata from a dictionary: "contentType" (text) and "customMetadata"
  /// (text to text) are taken, other entries and values of other kinds are
  /// left out. An empty or no dictionary gives empty metadata.
  static Ref<FIRStorageMetadata> metadataWithDictionary(const Ref<NSDictionary>& dictionary);

  const std::optional<std::string>& contentType() const { return contentType_; }
  void setContentType(std::optional<std::string> contentType) { contentType_ = std::move(contentType); }
  const CustomMetadata& customMetadata() const { return customMetadata_; }
  void setCustomMetadata(CustomMetadata metadata) { customMetadata_ = std::move(metadata); }
  /// Text-to-text entries of the dictionary; none clears.
  void setCustomMetadataDictionary(const Ref<NSDictionary>& dictionary);
  Ref<NSDictionary> customMetadataDictionary() const;

  const std::string& bucket() const { return bucket_; }
  /// The object's full path in its bucket ("a/b.png").
  const std::string& path() const { return path_; }
  /// The last segment of the path.
  std::string name() const;
  int64_t size() const { return size_; }
  /// Fills the answer of the storage.
  void setStored(std::string bucket, std::string path, int64_t size);

  static void declareRuntimeFace(objc::ClassDeclaration<FIRStorageMetadata>& d);

 private:
  std::optional<std::string> contentType_;
  CustomMetadata customMetadata_;
  std::string bucket_, path_;
  int64_t size_ = 0;
};
