#include "VXFCore/Models/VXObject/VXObject.h"

#include <cstdint>
#include <random>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"

id VXObject::init() {
  setDisplayName(className());
  generateUniqueId();
  std::string name = displayName();
  for (std::string_view prefix : {"VXFCore.", "Vexlune."}) {
    if (name.starts_with(prefix)) {
      name.erase(0, prefix.size());
      break;
    }
  }
  setDisplayName(name);
  // The two-letter class prefix goes, whatever the two letters are.
  setDisplayName(name.size() > 2 ? name.substr(2) : std::string());
  return self();
}

namespace {

/// 32 upper-case hex digits of a random version-4 identifier (RFC 4122
/// variant). Objects are made by the thousand (a loop's variables, every
/// pass), so the bits come from a generator of each thread seeded once from
/// the system's random source rather than from that source every time; the
/// ids name objects and guard nothing.
std::string randomIdentifierText() {
  thread_local std::mt19937_64 generator = [] {
    std::random_device source;
    std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
    return std::mt19937_64(seed);
  }();
  uint64_t high = generator();
  uint64_t low = generator();
  high = (high & ~uint64_t{0xF000}) | 0x4000;                    // version 4
  low = (low & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[15 - i] = digits[(high >> (4 * i)) & 0xF];
    text[31 - i] = digits[(low >> (4 * i)) & 0xF];
  }
  return text;
}

}  // namespace

void VXObject::generateUniqueId() { uniqueId_ = className() + "_" + randomIdentifierText(); }

const std::string& VXObject::uniqueId() const {
  if (!uniqueId_) fatalError(className() + " has no unique id");
  return *uniqueId_;
}

std::string VXObject::displayName() const { return displayName_.value_or(std::string()); }

void VXObject::setDisplayName(const std::string& displayName) { displayName_ = displayName; }

bool VXObject::isEqual(const NSObject* other) const {
  auto object = dynamic_cast<const VXObject*>(other);
  return object && object->uniqueId_ && uniqueId_ && *object->uniqueId_ == *uniqueId_;
}

size_t VXObject::hash() const { return uniqueId_ ? std::hash<std::string>()(*uniqueId_) : 0; }

std::string VXObject::description() const {
  return "<" + className() + ": " + uniqueId_.value_or("(no unique id)") + " \"" + displayName() + "\">";
}

void VXObject::declareRuntimeFace(objc::ClassDeclaration<VXObject>& d) {
  using O = VXObject;
  ObjCProtocol* encodable = objc::protocol("JSONDictEncodable");
  ObjCProtocol* decodable = objc::protocol("JSONDictDecodable");
  ObjCProtocol* codable = objc::protocol("JSONDictCodable");
  codable->addInheritedProtocol(encodable);
  codable->addInheritedProtocol(decodable);
  d.adopts(codable);
  d.method("init", &O::init);
  d.method("initWithJSONDictionary:", &O::initWithJSONDictionary);
  d.method("JSONDictionary", &O::jsonDictionary);
  d.method("uniqueId", &O::uniqueId);
  d.property("displayName", &O::displayName, &O::setDisplayName);
  d.property("_uniqueId", &O::storedUniqueId, &O::setStoredUniqueId);
  d.property("_displayName", &O::storedDisplayName, &O::setStoredDisplayName);
  // Anything but a list reads as no queue.
  d.property(
      "_afterSetupInvocationsArray", &O::afterSetupInvocationsArray,
      +[](O* self, id list) { self->setAfterSetupInvocationsArray(cast<NSMutableArray>(list)); });
  d.method("addAfterSetupInvocation:", &O::addAfterSetupInvocation);
  d.method("invokeAfterSetupInvocations", &O::invokeAfterSetupInvocations);
}
