#pragma once
// Text conversions for user functions: text to Base64 and back, and the
// value of an HTTP Basic authorisation header (RFC 7617). Texts cross as
// UTF-8 both ways; Base64 is the standard alphabet with "=" padding and no
// line breaks.
//
// Runtime: "VXFMethodsFoundation.CryptoMethodsHelper", adopting
// AvailableMethodsProtocol; its described methods are all class methods.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;

class CryptoMethodsHelper : public NSObject {
  VX_OBJECT_NAMED(CryptoMethodsHelper, NSObject, "VXFMethodsFoundation.CryptoMethodsHelper")
 public:
  CryptoMethodsHelper() = default;

  static std::string encodeToBase64(const std::string& input);
  /// The text whose UTF-8 bytes the Base64 holds. Decoding is strict: a
  /// character outside the alphabet (a line break included) or missing
  /// padding makes the text invalid. Invalid Base64, or bytes that are not
  /// UTF-8 text, give the empty text.
  static std::string decodeBase64(const std::string& base64);
  /// "Basic " and the Base64 of "user:password".
  static std::string encodeUserAndPasswordToBasicBase64Authentication(const std::string& user,
                                                                      const std::string& password);

  /// The described methods (a missing text reads as the empty text).
  static void declareRuntimeFace(VXClassDeclaration<CryptoMethodsHelper>& d);
};
