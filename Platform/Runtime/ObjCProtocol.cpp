/*
 * Gives protocols their runtime class and parent links, all protocols sharing one process-wide
 * reader-writer lock: adding a parent takes it alone, and an inheritance query takes it shared
 * once and then walks the parents without locking again.
 */
#include "Platform/Runtime/ObjCProtocol.h"

#include <algorithm>
#include <shared_mutex>

#include "Platform/Runtime/ObjCClass.h"

namespace {

std::shared_mutex& parentsMutex() {
  // Never deleted, so the lock stays usable while statics are destroyed.
  static auto* const mutex = new std::shared_mutex();  // lives for the whole run
  return *mutex;
}

}  // namespace

ObjCClass* ObjCProtocol::staticClass() {
  static ObjCClass* const cls = ObjCClass::classFor<ObjCProtocol>("Protocol");
  return cls;
}

ObjCClass* ObjCProtocol::objcClass() const { return staticClass(); }

void ObjCProtocol::addInheritedProtocol(ObjCProtocol* parent) {
  std::unique_lock lock(parentsMutex());
  // A parent added twice is kept once.
  if (std::find(parents_.begin(), parents_.end(), parent) == parents_.end()) parents_.push_back(parent);
}

bool ObjCProtocol::inheritsFrom(const ObjCProtocol* other) const {
  std::shared_lock lock(parentsMutex());
  return inheritsFromUnlocked(other);
}

// Depth-first through the parents; the caller must already hold the lock.
bool ObjCProtocol::inheritsFromUnlocked(const ObjCProtocol* other) const {
  if (this == other) return true;
  return std::any_of(parents_.begin(), parents_.end(),
                     [&](const ObjCProtocol* p) { return p->inheritsFromUnlocked(other); });
}
