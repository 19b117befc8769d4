/*
 * Builds tags only through the display-name initialiser; the plain init aborts and is withheld
 * from the runtime.
 */
#include "VXFCore/Models/Tags/VXTag.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<VXTag> VXTag::initWithDisplayName(const std::string& displayName) {
  // The base initialiser runs before the name is set.
  VXObject::init();
  setDisplayName(displayName);
  return selfRef();
}

Ref<VXTag> VXTag::tagWithDisplayName(const std::string& displayName) {
  return std::make_shared<VXTag>()->initWithDisplayName(displayName);
}

id VXTag::init() { fatalError("VXTag has no plain initialiser: use initWithDisplayName:"); }

void VXTag::declareRuntimeFace(objc::ClassDeclaration<VXTag>& d) {
  d.withholds("init");  // made only with its display name or its archive form
}
