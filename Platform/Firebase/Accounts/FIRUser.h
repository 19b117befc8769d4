#pragma once
// A signed-in account as the device knows it: its id and e-mail address.
//
// Runtime: "FIRUser" (uid, email).
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class FIRUser : public NSObject {
  VX_OBJECT(FIRUser, NSObject)
 public:
  static Ref<FIRUser> make(std::string uid, std::string email);

  const std::string& uid() const { return uid_; }
  const std::string& email() const { return email_; }

  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<FIRUser>& d);

 private:
  std::string uid_;
  std::string email_;
};
