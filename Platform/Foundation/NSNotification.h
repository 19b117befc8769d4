/*
 * Holds a name, a sender and details that are fixed at construction and never reassigned. The
 * accessors return references to the stored fields. NSDictionary is only forward-declared because
 * the class holds it through a Ref.
 */
#pragma once
// A named event with the object that sent it and optional details.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class NSNotification : public NSObject {
  VX_OBJECT(NSNotification, NSObject)
 public:
  NSNotification(std::string name, id object, Ref<NSDictionary> userInfo)
      : name_(std::move(name)), object_(std::move(object)), userInfo_(std::move(userInfo)) {}

  const std::string& name() const { return name_; }
  const id& object() const { return object_; }
  const Ref<NSDictionary>& userInfo() const { return userInfo_; }

  std::string description() const override;

 private:
  std::string name_;
  id object_;
  Ref<NSDictionary> userInfo_;
};
