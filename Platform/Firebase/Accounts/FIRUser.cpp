/*
 * Builds a FIRUser holding a uid and e-mail, describes it by uid alone, and publishes both values
 * to the runtime.
 */
#include "Platform/Firebase/Accounts/FIRUser.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<FIRUser> FIRUser::make(std::string uid, std::string email) {
  auto user = std::make_shared<FIRUser>();
  user->uid_ = std::move(uid);
  user->email_ = std::move(email);
  return user;
}

std::string FIRUser::description() const { return "<FIRUser " + uid_ + ">"; }

// Unary plus turns each captureless lambda into a plain function pointer taking the object.
void FIRUser::declareRuntimeFace(objc::ClassDeclaration<FIRUser>& d) {
  d.method(
      "uid", +[](FIRUser* user) -> std::string { return user->uid(); });
  d.method(
      "email", +[](FIRUser* user) -> std::string { return user->email(); });
}
