/*
 * Declares CryptoMethodsHelper's runtime face: an init that returns the object itself, plus three
 * class methods for Base64 and Basic authorisation, each with a description key and a display
 * title. The two Base64 methods take a nullable text and give a not-null text. The authorisation
 * method is listed by its argument names only.
 */
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFMethodsFoundation/Methods/CryptoMethodsHelper.h"

void CryptoMethodsHelper::declareRuntimeFace(VXClassDeclaration<CryptoMethodsHelper>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  using C = CryptoMethodsHelper;
  d.method("init", &C::selfRef);
  d.classMethod("encodeToBase64:", &C::encodeToBase64)
      .described("method_encodeToBase64", {A::nullableNSString("input")}, A::notNullNSStringClass())
      .displayed("Encode Text to Base64");
  d.classMethod("decodeBase64:", &C::decodeBase64)
      .described("method_decodeBase64", {A::nullableNSString("base64")}, A::notNullNSStringClass())
      .displayed("Decode Base64 to Text");
  d.classMethod("encodeUserAndPasswordToBasicBase64AuthenticationWithUser:password:",
                &C::encodeUserAndPasswordToBasicBase64Authentication)
      .listed("method_encodeUserAndPasswordToBasicAuthentication", {"user", "pass"})
      .displayed("Base 64 BASIC Authorization Text with User");
}
