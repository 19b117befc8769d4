#include "VXObject.h"

#include "Foundation/NSMutableArray.h"
#include "Foundation/NSUUID.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"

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

void VXObject::generateUniqueId() {
  std::string uuid = NSUUID::UUID()->UUIDString();
  std::erase(uuid, '-');
  uniqueId_ = className() + "_" + uuid;
}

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
  d.property("_afterSetupInvocationsArray", &O::afterSetupInvocationsArray,
             +[](O* self, id list) { self->setAfterSetupInvocationsArray(cast<NSMutableArray>(list)); });
  d.method("addAfterSetupInvocation:", &O::addAfterSetupInvocation);
  d.method("invokeAfterSetupInvocations", &O::invokeAfterSetupInvocations);
}
