#pragma once
// A view's text as the value a bound parameter asks for
// (VXViewGetValueProtocol), shared by the views that show text: labels,
// text fields, text views and search bars. Classes are compared by
// identity, never as subclasses.
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

namespace VXViewTextValue {

/// Exactly NSString, NSNumber, IntNumber and the backend's record id type
/// ("FirebaseUniqueIdString", a text).
bool isSupportedClass(const ObjCClass* cls);
/// For NSString and the record id type the text; for NSNumber the whole text read as a double;
/// for IntNumber the whole text read as a 64-bit decimal integer (given
/// back as a plain number). None when the text does not read so, or for
/// another class.
id valueForClass(std::string_view text, const ObjCClass* cls);

}  // namespace VXViewTextValue
