#include "Foundation/NSUUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "Runtime/ClassDeclaration.h"

namespace {

constexpr size_t kTextLength = 36;

bool isDash(size_t position) { return position == 8 || position == 13 || position == 18 || position == 23; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

NSUUID::NSUUID() {
  size_t filled = 0;
  while (filled < bytes_.size()) {
    ssize_t got = getrandom(bytes_.data() + filled, bytes_.size() - filled, 0);
    if (got > 0) filled += static_cast<size_t>(got);
    else if (errno != EINTR) break;
  }
  if (filled < bytes_.size()) {
    // No getrandom: the library's non-deterministic source.
    std::random_device device;
    for (auto& byte : bytes_) byte = static_cast<uint8_t>(device());
  }
  bytes_[6] = static_cast<uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
  bytes_[8] = static_cast<uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

Ref<NSUUID> NSUUID::UUIDWithUUIDString(const std::string& text) {
  if (text.size() != kTextLength) return nullptr;
  Bytes bytes{};
  size_t nibble = 0;
  for (size_t i = 0; i < kTextLength; ++i) {
    if (isDash(i)) {
      if (text[i] != '-') return nullptr;
      continue;
    }
    int value = hexValue(text[i]);
    if (value < 0) return nullptr;
    bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] << 4 | value);
    ++nibble;
  }
  return std::make_shared<NSUUID>(bytes);
}

std::string NSUUID::UUIDString() const {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(kTextLength);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (isDash(text.size())) text += '-';
    text += digits[bytes_[i] >> 4];
    text += digits[bytes_[i] & 15];
  }
  return text;
}

bool NSUUID::isEqual(const NSObject* other) const {
  auto uuid = dynamic_cast<const NSUUID*>(other);
  return uuid && uuid->bytes_ == bytes_;
}

size_t NSUUID::hash() const {
  uint64_t high, low;
  std::memcpy(&high, bytes_.data(), 8);
  std::memcpy(&low, bytes_.data() + 8, 8);
  return static_cast<size_t>(high ^ low);
}

void NSUUID::declareRuntimeFace(objc::ClassDeclaration<NSUUID>& d) {
  d.classMethod("UUID", &NSUUID::UUID);
  d.method("UUIDString", &NSUUID::UUIDString);
}
