#pragma once
// Class objects made by the tests, for names that no class of the linked
// libraries has. They live as long as the process, like every class object.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCRuntime.h"

/// A new class object of that runtime name, not registered.
inline ObjCClass* unregisteredClassNamed(const std::string& name, ObjCClass* superclass = NSObject::staticClass()) {
  static auto* classes = new std::vector<std::unique_ptr<ObjCClass>>();
  classes->push_back(std::make_unique<ObjCClass>(name, superclass, nullptr));
  return classes->back().get();
}

/// The registered class of that name; when there is none, a new one
/// registered under it, standing for a class of a library not linked here.
inline ObjCClass* registeredClassNamed(const std::string& name) {
  if (ObjCClass* cls = objc::classNamed(name)) return cls;
  ObjCClass* cls = unregisteredClassNamed(name);
  objc::registerClass(cls);
  return cls;
}
