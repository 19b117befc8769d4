#pragma once
// Bytes.
#include <string>
#include <string_view>

#include "Runtime/ObjCClass.h"

class NSData : public NSObject {
  VX_OBJECT(NSData, NSObject)
 public:
  NSData() = default;
  explicit NSData(std::string bytes) : bytes_(std::move(bytes)) {}
  static Ref<NSData> dataWithBytes(std::string bytes) { return std::make_shared<NSData>(std::move(bytes)); }

  const std::string& bytes() const { return bytes_; }
  size_t length() const { return bytes_.size(); }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(bytes_); }
  /// "{length = N, bytes = 0x...}" with at most the first 24 bytes shown.
  std::string description() const override;

 private:
  std::string bytes_;
};
