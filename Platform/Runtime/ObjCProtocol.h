#pragma once
// A protocol as a runtime value: a name and the protocols it inherits.
// Classes adopt protocols, also from libraries that do not own the class.
#include <string>
#include <vector>

#include "Platform/Runtime/NSObject.h"

class ObjCProtocol : public NSObject {
 public:
  using Superclass = NSObject;
  explicit ObjCProtocol(std::string name) : name_(std::move(name)) {}
  static ObjCClass* staticClass();
  ObjCClass* objcClass() const override;

  const std::string& name() const { return name_; }
  void addInheritedProtocol(ObjCProtocol* parent);
  /// Whether this protocol is `other` or inherits from it. Protocols may
  /// gain parents while other threads ask: both take one lock.
  bool inheritsFrom(const ObjCProtocol* other) const;
  std::string description() const override { return name_; }

 private:
  bool inheritsFromUnlocked(const ObjCProtocol* other) const;
  std::string name_;
  std::vector<ObjCProtocol*> parents_;
};
