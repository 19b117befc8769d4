#include "VXFCore/Models/Tags/VXTag.h"

Ref<VXTag> VXTag::initWithDisplayName(const std::string& displayName) {
  VXObject::init();
  setDisplayName(displayName);
  return selfRef();
}

Ref<VXTag> VXTag::tagWithDisplayName(const std::string& displayName) {
  return std::make_shared<VXTag>()->initWithDisplayName(displayName);
}

id VXTag::init() { fatalError("VXTag has no plain initialiser: use initWithDisplayName:"); }
