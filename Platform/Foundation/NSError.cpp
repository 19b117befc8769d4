/*
 * Builds the text an error shows: the user info's string under LocalizedDescriptionKey when there
 * is one, else a generic sentence made from the domain and code; description wraps that text, and
 * the runtime face exposes code and localizedDescription by selector name.
 */
#include "Platform/Foundation/NSError.h"

#include "Platform/Foundation/NSString.h"

#if __has_include("Platform/Foundation/NSDictionary.h")
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
// The lookup in the user info is compiled only when the dictionary header can be included; without
// it the generic sentence is always used.
#define VX_HAS_DICTIONARY 1
#endif

std::string NSError::localizedDescription() const {
#ifdef VX_HAS_DICTIONARY
  // A value under the key that is not a string gives none from cast and falls through to the
  // generic sentence.
  if (userInfo_)
    if (auto text = cast<NSString>(userInfo_->objectForKey(std::string_view(LocalizedDescriptionKey))))
      return text->UTF8String();
#endif
  return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string NSError::description() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() + "\"";
}

void NSError::declareRuntimeFace(objc::ClassDeclaration<NSError>& d) {
  d.method("code", &NSError::code);
  d.method("localizedDescription", &NSError::localizedDescription);
}
