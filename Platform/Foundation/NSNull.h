#pragma once
// The null object: one shared instance standing for "no value" in
// collections and JSON.
#include "Platform/Runtime/ObjCClass.h"

class NSNull : public NSObject {
  VX_OBJECT(NSNull, NSObject)
 public:
  static const Ref<NSNull>& null();
  /// Whether an object is the null object.
  static bool isNull(const id& object) { return dynamic_cast<const NSNull*>(object.get()) != nullptr; }
  std::string description() const override { return "<null>"; }
};
