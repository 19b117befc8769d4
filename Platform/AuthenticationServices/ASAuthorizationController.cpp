/*
 * Sign-in controllers and their parts. performRequests places a controller in a process-wide list
 * of shown sheets, which holds it alive. answer removes it from that list and tells its delegate
 * by message: a cancel error, or a credential built from the static local account. The name and
 * e-mail fields are filled only when some request lists their scope.
 */
#include "Platform/AuthenticationServices/ASAuthorizationController.h"

#include <algorithm>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace {

// Strong references: a shown controller stays alive until it is answered or reset clears the list,
// even if the app drops it.
std::vector<Ref<ASAuthorizationController>>& sheets() {
  static std::vector<Ref<ASAuthorizationController>> shown;
  return shown;
}

}  // namespace

bool ASAuthorizationAppleIDRequest::asksFor(std::string_view scope) const {
  // Exact string match against the scope constants; "email" matches but "Email" does not.
  return std::ranges::find(requestedScopes_, scope) != requestedScopes_.end();
}

void ASAuthorizationAppleIDRequest::declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDRequest>& d) {
  d.property("requestedScopes", &ASAuthorizationAppleIDRequest::requestedScopes,
             &ASAuthorizationAppleIDRequest::setRequestedScopes);
}

// A new request starts with no scopes, so its sign-in carries neither e-mail nor name.
Ref<ASAuthorizationAppleIDRequest> ASAuthorizationAppleIDProvider::createRequest() const {
  return std::make_shared<ASAuthorizationAppleIDRequest>();
}

void ASAuthorizationAppleIDProvider::declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDProvider>& d) {
  d.method("createRequest", &ASAuthorizationAppleIDProvider::createRequest);
}

void NSPersonNameComponents::declareRuntimeFace(objc::ClassDeclaration<NSPersonNameComponents>& d) {
  d.method(
      "givenName", +[](NSPersonNameComponents* name) { return name->givenName; });
  d.method(
      "familyName", +[](NSPersonNameComponents* name) { return name->familyName; });
}

void ASAuthorizationAppleIDCredential::declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDCredential>& d) {
  using C = ASAuthorizationAppleIDCredential;
  d.method(
      "user", +[](C* credential) { return credential->user; });
  d.method(
      "identityToken", +[](C* credential) { return credential->identityToken; });
  d.method(
      "email", +[](C* credential) { return credential->email; });
  d.method(
      "fullName", +[](C* credential) { return credential->fullName; });
}

void ASAuthorization::declareRuntimeFace(objc::ClassDeclaration<ASAuthorization>& d) {
  d.method("credential", &ASAuthorization::credential);
}

// One mutable account for the process; a change to it affects every later sign-in.
ASAuthorizationController::LocalAccount& ASAuthorizationController::localAccount() {
  static LocalAccount account;
  return account;
}

// Returns the receiver, so the init-style call can be chained.
id ASAuthorizationController::initWithAuthorizationRequests(std::vector<Ref<ASAuthorizationAppleIDRequest>> requests) {
  requests_ = std::move(requests);
  return self();
}

void ASAuthorizationController::performRequests() {
  static constexpr const char* Anchor = "presentationAnchorForAuthorizationController:";
  // The provider's anchor is requested only when it responds to the selector, and the anchor it
  // returns is discarded.
  if (id provider = presentationContextProvider(); provider && provider->respondsToSelector(Anchor))
    objc::send<id>(provider, Anchor, self());
  auto me = selfAs<ASAuthorizationController>();
  // A controller already shown is not added again, so calling performRequests twice still leaves
  // one sheet.
  if (std::ranges::find(sheets(), me) == sheets().end()) sheets().push_back(std::move(me));
}

void ASAuthorizationController::answer(bool signIn) {
  auto me = selfAs<ASAuthorizationController>();  // keeps the controller while its delegate hears
  // Removed before the delegate hears, so the delegate may call performRequests again and show a
  // fresh sheet.
  std::erase(sheets(), me);
  const id listener = delegate();
  if (!signIn) {
    // The cancel error carries code 1001 in the controller's domain, with its description under
    // the localized-description key.
    auto info = NSDictionary::dictionaryWithObjectsForKeys(
        {NSString::stringWithUTF8String("The user canceled the authorization attempt.")},
        {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
    if (listener && listener->respondsToSelector("authorizationController:didCompleteWithError:")) {
      // The delegate call runs inside a failure-injection place named for this point.
      const FailureInjection::NativePlace place(
          "a sign-in sheet cancelled by the user: the delegate's did-complete-with-error");
      objc::send<void>(listener, "authorizationController:didCompleteWithError:", me,
                       NSError::errorWithDomain(ErrorDomain, ErrorCanceled, info));
    }
    // A cancel ends here with no credential; a delegate without the error selector hears nothing.
    return;
  }
  const LocalAccount& account = localAccount();
  auto credential = std::make_shared<ASAuthorizationAppleIDCredential>();
  credential->user = account.user;
  // A fresh token, "local." followed by a new UUID, is made for every sign-in, so two sign-ins
  // never share one.
  credential->identityToken = NSData::dataWithBytes("local." + NSUUID::UUID()->UUIDString());
  // Any single request asking for a scope is enough; with no requests, neither field is filled.
  const bool asksEmail =
      std::ranges::any_of(requests_, [](const auto& r) { return r->asksFor(ASAuthorizationScopeEmail); });
  const bool asksName =
      std::ranges::any_of(requests_, [](const auto& r) { return r->asksFor(ASAuthorizationScopeFullName); });
  // Unasked fields stay empty: email stays nullopt and fullName stays null.
  if (asksEmail) credential->email = account.email;
  if (asksName) {
    credential->fullName = std::make_shared<NSPersonNameComponents>();
    credential->fullName->givenName = account.givenName;
    credential->fullName->familyName = account.familyName;
  }
  if (listener && listener->respondsToSelector("authorizationController:didCompleteWithAuthorization:")) {
    const FailureInjection::NativePlace place(
        "a sign-in sheet signed in by the user: the delegate's did-complete-with-authorization");
    objc::send<void>(listener, "authorizationController:didCompleteWithAuthorization:", me,
                     std::make_shared<ASAuthorization>(credential));
  }
}

// Returns a copy of the list, so answering a sheet while iterating over this result is allowed.
std::vector<Ref<ASAuthorizationController>> ASAuthorizationController::presentedSheets() { return sheets(); }

// Clears the sheets without telling their delegates.
void ASAuthorizationController::reset() { sheets().clear(); }

void ASAuthorizationController::declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationController>& d) {
  using C = ASAuthorizationController;
  d.method("initWithAuthorizationRequests:", &C::initWithAuthorizationRequests);
  d.property("delegate", &C::delegate, &C::setDelegate);
  d.property("presentationContextProvider", &C::presentationContextProvider, &C::setPresentationContextProvider);
  d.method("performRequests", &C::performRequests);
}
