#pragma once
// A universally unique identifier: 16 bytes, made at random (version 4)
// by libuuid from the system's random source, or read from its text.
#include <array>
#include <cstdint>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSUUID : public NSObject {
  VX_OBJECT(NSUUID, NSObject)
 public:
  using Bytes = std::array<uint8_t, 16>;

  /// A new random identifier.
  NSUUID();
  explicit NSUUID(const Bytes& bytes) : bytes_(bytes) {}

  static Ref<NSUUID> UUID() { return std::make_shared<NSUUID>(); }
  /// The identifier spelled "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in hex
  /// digits of either case; none for any other text.
  static Ref<NSUUID> UUIDWithUUIDString(const std::string& text);

  /// Upper-case hex digits in groups of 8-4-4-4-12 joined by dashes.
  std::string UUIDString() const;
  const Bytes& bytes() const { return bytes_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override { return UUIDString(); }

  /// The selectors sent to identifiers by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSUUID>& d);

 private:
  Bytes bytes_;
};
