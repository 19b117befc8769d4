/*
 * Makes the model a successful sign-in hands to the app and gives the runtime its face.
 * modelWithIdentityToken is the one way to fill the four texts, and the runtime reaches them only
 * through the four described getters, with init stopped.
 */
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelperAuthorizationSuccessModel.h"

#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

Ref<VXAppleAuthorizationHelperAuthorizationSuccessModel>
VXAppleAuthorizationHelperAuthorizationSuccessModel::modelWithIdentityToken(std::string identityToken,
                                                                            std::string email, std::string firstName,
                                                                            std::string lastName) {
  // The four texts are moved in as given, so an empty name stays empty and is not replaced.
  auto model = std::make_shared<VXAppleAuthorizationHelperAuthorizationSuccessModel>();
  model->identityToken_ = std::move(identityToken);
  model->email_ = std::move(email);
  model->firstName_ = std::move(firstName);
  model->lastName_ = std::move(lastName);
  return model;
}

void VXAppleAuthorizationHelperAuthorizationSuccessModel::declareRuntimeFace(
    VXClassDeclaration<VXAppleAuthorizationHelperAuthorizationSuccessModel>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using M = VXAppleAuthorizationHelperAuthorizationSuccessModel;
  using A = VXMethodArgument;
  d.method(
      "init", +[](M*) -> id {
        fatalError("VXAppleAuthorizationHelperAuthorizationSuccessModel: init() has not been implemented");
      });
  d.stops("init");  // made only from an authorisation
  // Each getter is described as returning a non-null string, with a label for display.
  d.method("identityToken", &M::identityToken)
      .described("method_identityToken", {}, A::notNullNSStringClass("Identity Token"));
  d.method("email", &M::email).described("method_email", {}, A::notNullNSStringClass("Email"));
  d.method("firstName", &M::firstName).described("method_firstName", {}, A::notNullNSStringClass("First Name"));
  d.method("lastName", &M::lastName).described("method_lastName", {}, A::notNullNSStringClass("Last Name"));
}
