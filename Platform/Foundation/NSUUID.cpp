/*
 * Makes identifiers with libuuid, either at random or parsed from their 36-character text. Once
 * made, an identifier is printed, compared and hashed by its 16 bytes alone.
 */
#include "Platform/Foundation/NSUUID.h"

#include <uuid/uuid.h>

#include <cstring>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {
constexpr size_t kTextLength = 36;
}  // namespace

NSUUID::NSUUID() {
  static_assert(sizeof(uuid_t) == sizeof(Bytes));
  uuid_generate_random(bytes_.data());  // version 4, RFC 4122 variant
}

Ref<NSUUID> NSUUID::UUIDWithUUIDString(const std::string& text) {
  Bytes bytes{};
  // The length check refuses any text that is not exactly 36 characters before libuuid parses it.
  if (text.size() != kTextLength || uuid_parse(text.c_str(), bytes.data()) != 0) return nullptr;
  return std::make_shared<NSUUID>(bytes);
}

std::string NSUUID::UUIDString() const {
  char text[kTextLength + 1];
  uuid_unparse_upper(bytes_.data(), text);
  return std::string(text, kTextLength);
}

bool NSUUID::isEqual(const NSObject* other) const {
  auto uuid = dynamic_cast<const NSUUID*>(other);
  return uuid && uuid->bytes_ == bytes_;
}

size_t NSUUID::hash() const {
  uint64_t high, low;
  std::memcpy(&high, bytes_.data(), 8);
  std::memcpy(&low, bytes_.data() + 8, 8);
  // XOR of the two 8-byte halves, each read in host byte order. Equal bytes give equal hashes,
  // which is what isEqual needs.
  return static_cast<size_t>(high ^ low);
}

void NSUUID::declareRuntimeFace(objc::ClassDeclaration<NSUUID>& d) {
  d.classMethod("UUID", &NSUUID::UUID);
  d.method("UUIDString", &NSUUID::UUIDString);
}
