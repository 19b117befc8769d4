#include "NSAttributedString.h"

#include <functional>

#include "Runtime/ClassDeclaration.h"

bool NSAttributedString::isEqual(const NSObject* other) const {
  auto text = dynamic_cast<const NSAttributedString*>(other);
  return text && text->string_ == string_;
}

size_t NSAttributedString::hash() const { return std::hash<std::string>()(string_); }

Ref<NSAttributedString> NSAttributedString::initWithString(std::string text) {
  string_ = std::move(text);
  return selfRef();
}

void NSAttributedString::declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d) {
  d.method("initWithString:", &NSAttributedString::initWithString);
  d.method("string", &NSAttributedString::string);
  d.method("isEqualToAttributedString:", &NSAttributedString::isEqualToAttributedString);
}
