#pragma once
// Sign-in with the platform account: the app asks a provider for a request
// (with the scopes it wants: full name, e-mail), hands it to a controller
// and calls performRequests; the sign-in sheet then waits for the user.
// The host answers it (`signin OK` / `signin cancel`): the controller tells
// its delegate by message, on the main thread,
//   authorizationController:didCompleteWithAuthorization:  (an ASAuthorization
//     whose credential is an ASAuthorizationAppleIDCredential), or
//   authorizationController:didCompleteWithError:  (code 1001: cancelled).
// Each controller is one sheet; sheets shown together are answered last
// shown first, each with its own answer.
//
// The account signed in with is the machine's local one (see LocalAccount);
// the name and e-mail reach the app only when the request asked for them,
// and a new identity token is made for every sign-in.
//
// Runtime: "ASAuthorizationAppleIDProvider" (createRequest),
// "ASAuthorizationAppleIDRequest" (requestedScopes / setRequestedScopes:),
// "ASAuthorizationController" (initWithAuthorizationRequests:, delegate,
// presentationContextProvider, performRequests), "ASAuthorization"
// (credential), "ASAuthorizationAppleIDCredential" (user, identityToken,
// email, fullName), "NSPersonNameComponents" (givenName, familyName).
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSData.h"
#include "Platform/Runtime/ObjCClass.h"

class NSError;

inline constexpr const char* ASAuthorizationScopeFullName = "full_name";
inline constexpr const char* ASAuthorizationScopeEmail = "email";

class ASAuthorizationAppleIDRequest : public NSObject {
  VX_OBJECT(ASAuthorizationAppleIDRequest, NSObject)
 public:
  ASAuthorizationAppleIDRequest() = default;
  const std::vector<std::string>& requestedScopes() const { return requestedScopes_; }
  void setRequestedScopes(std::vector<std::string> scopes) { requestedScopes_ = std::move(scopes); }
  bool asksFor(std::string_view scope) const;
  static void declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDRequest>& d);

 private:
  std::vector<std::string> requestedScopes_;
};

class ASAuthorizationAppleIDProvider : public NSObject {
  VX_OBJECT(ASAuthorizationAppleIDProvider, NSObject)
 public:
  ASAuthorizationAppleIDProvider() = default;
  Ref<ASAuthorizationAppleIDRequest> createRequest() const;
  static void declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDProvider>& d);
};

class NSPersonNameComponents : public NSObject {
  VX_OBJECT(NSPersonNameComponents, NSObject)
 public:
  NSPersonNameComponents() = default;
  std::optional<std::string> givenName;
  std::optional<std::string> familyName;
  static void declareRuntimeFace(objc::ClassDeclaration<NSPersonNameComponents>& d);
};

class ASAuthorizationAppleIDCredential : public NSObject {
  VX_OBJECT(ASAuthorizationAppleIDCredential, NSObject)
 public:
  ASAuthorizationAppleIDCredential() = default;
  std::string user;
  Ref<NSData> identityToken;
  std::optional<std::string> email;
  Ref<NSPersonNameComponents> fullName;
  static void declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationAppleIDCredential>& d);
};

class ASAuthorization : public NSObject {
  VX_OBJECT(ASAuthorization, NSObject)
 public:
  ASAuthorization() = default;
  explicit ASAuthorization(id credential) : credential_(std::move(credential)) {}
  const id& credential() const { return credential_; }
  static void declareRuntimeFace(objc::ClassDeclaration<ASAuthorization>& d);

 private:
  id credential_;
};

class ASAuthorizationController : public NSObject {
  VX_OBJECT(ASAuthorizationController, NSObject)
 public:
  static constexpr const char* ErrorDomain = "ASAuthorizationErrorDomain";
  static constexpr NSInteger ErrorCanceled = 1001;

  /// The account of the machine that sign-in answers with.
  struct LocalAccount {
    std::string user = "000001.local";
    std::string email = "user@localhost";
    std::string givenName = "Local";
    std::string familyName = "User";
  };
  static LocalAccount& localAccount();

  ASAuthorizationController() = default;
  id initWithAuthorizationRequests(std::vector<Ref<ASAuthorizationAppleIDRequest>> requests);

  const std::vector<Ref<ASAuthorizationAppleIDRequest>>& authorizationRequests() const { return requests_; }
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }
  id presentationContextProvider() const { return provider_.lock(); }
  void setPresentationContextProvider(const id& provider) { provider_ = provider; }

  /// Shows the sign-in sheet (after asking the presentation context provider
  /// for its anchor, when it answers).
  void performRequests();
  /// The user's answer to this sheet: signed in, or cancelled.
  void answer(bool signIn);

  /// The sheets waiting for an answer, first shown first.
  static std::vector<Ref<ASAuthorizationController>> presentedSheets();
  /// Forgets every sheet (between tests).
  static void reset();

  static void declareRuntimeFace(objc::ClassDeclaration<ASAuthorizationController>& d);

 private:
  std::vector<Ref<ASAuthorizationAppleIDRequest>> requests_;
  std::weak_ptr<NSObject> delegate_;
  std::weak_ptr<NSObject> provider_;
};
