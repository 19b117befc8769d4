/*
 * Moves bytes out of data objects, compares them by content and prints them as capped hex.
 */
#include "Platform/Foundation/NSData.h"

#include "Platform/Runtime/ClassDeclaration.h"

std::string NSData::takeBytes(Ref<NSData>&& data) {
  Ref<NSData> held = std::move(data);
  if (!held) return {};
  // The bytes are moved out only when `held` is the sole reference. The caller's reference was
  // already moved into it, so it no longer counts.
  if (held.use_count() == 1) return std::move(held->bytes_);
  return held->bytes_;
}

bool NSData::isEqual(const NSObject* other) const {
  auto data = dynamic_cast<const NSData*>(other);
  return data && data->bytes_ == bytes_;
}

std::string NSData::description() const {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  size_t shown = std::min<size_t>(bytes_.size(), 24);
  for (size_t i = 0; i < shown; ++i) {
    auto byte = static_cast<unsigned char>(bytes_[i]);
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  // For example, 30 bytes show 48 hex digits for the first 24, then " ... ".
  if (shown < bytes_.size()) hex += " ... ";
  return "{length = " + std::to_string(bytes_.size()) + ", bytes = 0x" + hex + "}";
}

void NSData::declareRuntimeFace(objc::ClassDeclaration<NSData>& d) { d.method("init", &NSData::selfRef); }
