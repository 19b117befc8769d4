#pragma once
// Bytes.
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSData : public NSObject {
  VX_OBJECT(NSData, NSObject)
 public:
  /// Spare bytes that data read from a file keeps allocated past its end
  /// (after the terminating NUL of its string), so that readers that look
  /// ahead in aligned blocks of up to this size can read it where it lies.
  static constexpr size_t Padding = 16;

  NSData() = default;
  explicit NSData(std::string bytes) : bytes_(std::move(bytes)) {}
  static Ref<NSData> dataWithBytes(std::string bytes) { return std::make_shared<NSData>(std::move(bytes)); }

  const std::string& bytes() const { return bytes_; }
  /// The bytes of data: moved out when no one else holds the data (which
  /// is then empty), else copied.
  static std::string takeBytes(Ref<NSData>&& data);
  size_t length() const { return bytes_.size(); }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(bytes_); }
  /// "{length = N, bytes = 0x...}" with at most the first 24 bytes shown.
  std::string description() const override;

  /// The plain initialiser (the empty data).
  static void declareRuntimeFace(objc::ClassDeclaration<NSData>& d);

 private:
  std::string bytes_;
};
