#pragma once
// What a successful sign-in gives the app: the identity token, the e-mail
// and the first and last names (empty when the account did not share
// them), read by the "When Success" block through its described getters.
//
// Runtime: "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel",
// adopting AvailableMethodsProtocol; identityToken, email, firstName,
// lastName. Sending it "init" is a broken invariant: the model is made only
// with its four texts.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;

class VXAppleAuthorizationHelperAuthorizationSuccessModel : public NSObject {
  VX_OBJECT_NAMED(VXAppleAuthorizationHelperAuthorizationSuccessModel, NSObject,
                  "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel")
 public:
  VXAppleAuthorizationHelperAuthorizationSuccessModel() = default;
  static Ref<VXAppleAuthorizationHelperAuthorizationSuccessModel> modelWithIdentityToken(std::string identityToken,
                                                                                         std::string email,
                                                                                         std::string firstName,
                                                                                         std::string lastName);

  const std::string& identityToken() const { return identityToken_; }
  const std::string& email() const { return email_; }
  const std::string& firstName() const { return firstName_; }
  const std::string& lastName() const { return lastName_; }

  static void declareRuntimeFace(VXClassDeclaration<VXAppleAuthorizationHelperAuthorizationSuccessModel>& d);

 private:
  std::string identityToken_;
  std::string email_;
  std::string firstName_;
  std::string lastName_;
};
