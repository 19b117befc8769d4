#include "ObjCProtocol.h"

#include <algorithm>

#include "ObjCClass.h"

ObjCClass* ObjCProtocol::staticClass() {
  static ObjCClass* const cls = ObjCClass::classFor<ObjCProtocol>("Protocol");
  return cls;
}

ObjCClass* ObjCProtocol::objcClass() const { return staticClass(); }

void ObjCProtocol::addInheritedProtocol(ObjCProtocol* parent) {
  if (std::find(parents_.begin(), parents_.end(), parent) == parents_.end()) parents_.push_back(parent);
}

bool ObjCProtocol::inheritsFrom(const ObjCProtocol* other) const {
  if (this == other) return true;
  return std::any_of(parents_.begin(), parents_.end(), [&](ObjCProtocol* p) { return p->inheritsFrom(other); });
}
