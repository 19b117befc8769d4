/*
 * Builds the three conversions on the platform's Base64 and NSString helpers, and any decoding
 * failure becomes the empty text.
 */
#include "VXFMethodsFoundation/Methods/CryptoMethodsHelper.h"

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSString.h"

std::string CryptoMethodsHelper::encodeToBase64(const std::string& input) { return Base64::encode(input); }

std::string CryptoMethodsHelper::decodeBase64(const std::string& base64) {
  auto bytes = Base64::decodeStrict(base64);
  if (!bytes) return {};
  auto text = NSString::stringIfWellFormed(*bytes);
  return text ? text->UTF8String() : std::string();
}

std::string CryptoMethodsHelper::encodeUserAndPasswordToBasicBase64Authentication(const std::string& user,
                                                                                  const std::string& password) {
  // Example: user "a" and password "b" give "Basic " followed by the Base64 of "a:b", which is
  // "YTpi".
  return "Basic " + encodeToBase64(user + ":" + password);
}
