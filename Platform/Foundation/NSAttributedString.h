#pragma once
// Text with attributes for its ranges. The system only makes attributed
// strings of plain text, so this one holds the text alone: every string it
// makes has no attributes, and two are equal when their texts are.
#include <string>

#include "Runtime/ObjCClass.h"

class NSAttributedString : public NSObject {
  VX_OBJECT(NSAttributedString, NSObject)
 public:
  NSAttributedString() = default;
  explicit NSAttributedString(std::string text) : string_(std::move(text)) {}
  /// The attributed string of plain text, without attributes.
  static Ref<NSAttributedString> withString(std::string text) {
    return std::make_shared<NSAttributedString>(std::move(text));
  }

  /// Sets the text of a string made by the runtime's factory; answers it.
  Ref<NSAttributedString> initWithString(std::string text);

  /// The plain text (UTF-8).
  const std::string& string() const { return string_; }

  bool isEqualToAttributedString(const Ref<NSAttributedString>& other) const { return isEqual(other.get()); }
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override { return string_; }

  /// "initWithString:", "string", "isEqualToAttributedString:".
  static void declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d);

 private:
  std::string string_;
};
