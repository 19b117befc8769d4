#pragma once
// Base of every object an app description holds: a unique id, a display
// name, the shared JSON envelope, equality by unique id and the queue of
// after-setup invocations that run once the object graph around it exists.
#include <optional>
#include <string>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class VXObject : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXObject, NSObject)
 public:
  VXObject() = default;

  /// A new object: a default display name from the class name and a fresh
  /// unique id. Answers the receiver.
  virtual id init();
  /// Reads the envelope: "uniqueId" (required) and "displayName".
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// Writes "uniqueId", "displayName" (when set) and "class".
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Replaces the unique id by a new one: runtime class name, "_", and the
  /// 32 upper-case hexadecimal digits of a random UUID.
  virtual void generateUniqueId();
  /// The unique id; reading it before it is set is a broken invariant.
  virtual const std::string& uniqueId() const;
  virtual std::string displayName() const;
  virtual void setDisplayName(const std::string& displayName);

  const std::optional<std::string>& storedUniqueId() const { return uniqueId_; }
  void setStoredUniqueId(std::optional<std::string> uniqueId) { uniqueId_ = std::move(uniqueId); }
  const std::optional<std::string>& storedDisplayName() const { return displayName_; }
  void setStoredDisplayName(std::optional<std::string> displayName) { displayName_ = std::move(displayName); }

  /// Queues an invocation (any object answering "invoke") to run once the
  /// graph is complete.
  void addAfterSetupInvocation(const id& invocation);
  /// Runs the queued invocations in the order they were added, then clears
  /// the queue. Invocations queued meanwhile are dropped with it.
  void invokeAfterSetupInvocations();
  const Ref<NSMutableArray>& afterSetupInvocationsArray() const { return afterSetupInvocations_; }
  void setAfterSetupInvocationsArray(Ref<NSMutableArray> invocations) {
    afterSetupInvocations_ = std::move(invocations);
  }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  /// Its selectors and the archive protocols (JSONDictCodable, made of
  /// JSONDictEncodable and JSONDictDecodable).
  static void declareRuntimeFace(objc::ClassDeclaration<VXObject>& d);

 private:
  Ref<NSMutableArray> afterSetupInvocations_;
  std::optional<std::string> displayName_;
  std::optional<std::string> uniqueId_;
};
