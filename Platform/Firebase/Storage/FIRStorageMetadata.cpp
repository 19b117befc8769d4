/*
 * Converts storage metadata between the runtime's dictionaries and plain strings. The content type
 * and custom metadata come in from a dictionary, keeping only text values, and custom metadata
 * goes back out as a text-to-text dictionary. The stored bucket, path and size are filled only by
 * setStored, and the name is derived from the path.
 */
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

// Only an NSString counts as text; a number or any other kind gives no value, which makes the
// caller drop it.
std::optional<std::string> storageMetadataText(const id& value) {
  if (auto text = std::dynamic_pointer_cast<NSString>(value)) return text->UTF8String();
  return std::nullopt;
}

}  // namespace

Ref<FIRStorageMetadata> FIRStorageMetadata::metadataWithDictionary(const Ref<NSDictionary>& dictionary) {
  auto metadata = std::make_shared<FIRStorageMetadata>();
  if (!dictionary) return metadata;
  // A missing or non-text "contentType" leaves the content type unset rather than empty.
  metadata->contentType_ = storageMetadataText(dictionary->objectForKey(std::string_view("contentType")));
  metadata->setCustomMetadataDictionary(
      std::dynamic_pointer_cast<NSDictionary>(dictionary->objectForKey(std::string_view("customMetadata"))));
  return metadata;
}

void FIRStorageMetadata::setCustomMetadataDictionary(const Ref<NSDictionary>& dictionary) {
  // Cleared first, so a null dictionary empties the entries instead of keeping the old ones.
  customMetadata_.clear();
  if (!dictionary) return;
  for (const auto& entry : *dictionary) {
    auto key = storageMetadataText(entry.key);
    auto value = storageMetadataText(entry.value);
    // An entry whose key or value is not text is skipped whole; the kept entries follow the
    // dictionary's iteration order.
    if (key && value) customMetadata_.emplace_back(*key, *value);
  }
}

Ref<NSDictionary> FIRStorageMetadata::customMetadataDictionary() const {
  std::vector<NSDictionary::Entry> entries;
  for (const auto& [key, value] : customMetadata_)
    entries.push_back({NSString::stringWithUTF8String(key), NSString::stringWithUTF8String(value)});
  return std::make_shared<NSDictionary>(std::move(entries));
}

std::string FIRStorageMetadata::name() const {
  // With no slash the whole path is the name: "b.png" gives "b.png", "a/b.png" gives "b.png", and
  // a trailing slash as in "a/" gives "".
  const size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

void FIRStorageMetadata::setStored(std::string bucket, std::string path, int64_t size) {
  bucket_ = std::move(bucket);
  path_ = std::move(path);
  size_ = size;
}

void FIRStorageMetadata::declareRuntimeFace(objc::ClassDeclaration<FIRStorageMetadata>& d) {
  using M = FIRStorageMetadata;
  // The receiver made by the runtime is replaced by the metadata made.
  d.method(
      "initWithDictionary:", +[](M*, Ref<NSDictionary> dictionary) -> Ref<FIRStorageMetadata> {
        return M::metadataWithDictionary(dictionary);
      });
  d.method(
      "customMetadata", +[](M* m) -> Ref<NSDictionary> { return m->customMetadataDictionary(); });
  d.method(
      "setCustomMetadata:", +[](M* m, Ref<NSDictionary> dictionary) { m->setCustomMetadataDictionary(dictionary); });
  d.method(
      "contentType", +[](M* m) -> std::string { return m->contentType().value_or(""); });
  d.method(
      "setContentType:", +[](M* m, std::string type) { m->setContentType(std::move(type)); });
  d.method(
      "bucket", +[](M* m) -> std::string { return m->bucket(); });
  d.method(
      "name", +[](M* m) -> std::string { return m->name(); });
  d.method(
      "path", +[](M* m) -> std::string { return m->path(); });
  d.method(
      "size", +[](M* m) -> long long { return m->size(); });
}
