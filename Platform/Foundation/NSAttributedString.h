#pragma once
// Text with attributes over all of it (the stand-ins never attribute part
// of a text): a text field's attributed placeholder, say, carries its
// colour under NSForegroundColorAttributeName.
#include <string>

#include "Foundation/NSDictionary.h"
#include "Runtime/ObjCClass.h"

inline constexpr const char* NSForegroundColorAttributeName = "NSColor";
inline constexpr const char* NSFontAttributeName = "NSFont";

class NSAttributedString : public NSObject {
  VX_OBJECT(NSAttributedString, NSObject)
 public:
  NSAttributedString() = default;
  /// None as attributes: no attribute.
  NSAttributedString(std::string string, Ref<NSDictionary> attributes);
  static Ref<NSAttributedString> stringWithAttributes(std::string string, Ref<NSDictionary> attributes = nullptr) {
    return std::make_shared<NSAttributedString>(std::move(string), std::move(attributes));
  }

  const std::string& string() const { return string_; }
  /// The attributes of the whole text (an empty dictionary for none).
  const Ref<NSDictionary>& attributes() const { return attributes_; }
  /// The value of one attribute, or none.
  id attribute(std::string_view name) const { return attributes_->objectForKey(name); }

  std::string description() const override { return string_; }

  static void declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d);

 private:
  std::string string_;
  Ref<NSDictionary> attributes_;
};
