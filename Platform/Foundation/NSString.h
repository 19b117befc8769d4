#pragma once
// Text. Kept as UTF-8; lengths, indexes and ranges count UTF-16 code units
// as the platform's strings do.
#include <string>

#include "Runtime/ObjCClass.h"

class NSString : public NSObject {
  VX_OBJECT(NSString, NSObject)
 public:
  NSString() = default;
  explicit NSString(std::string utf8) : utf8_(std::move(utf8)) {}
  static Ref<NSString> stringWithUTF8String(std::string utf8) { return std::make_shared<NSString>(std::move(utf8)); }

  const std::string& UTF8String() const { return utf8_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<std::string>()(utf8_); }
  std::string description() const override { return utf8_; }

 private:
  std::string utf8_;
};
