#pragma once
// Text with attributes over its ranges. The text is kept as UTF-8; ranges
// and indexes count UTF-16 code units, as NSString's do. The attributes are
// a list of runs, each a length and a dictionary, that cover the text end
// to end; neighbouring runs never hold equal dictionaries (an append that
// would make them so joins them), so every run is an effective range.
//
// Two attributed strings are equal when their texts are equal and every
// position has equal attributes.
#include <string>
#include <vector>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;

class NSAttributedString : public NSObject {
  VX_OBJECT(NSAttributedString, NSObject)
 public:
  NSAttributedString() = default;
  /// The text with `attributes` (none: no attributes) over all of it.
  explicit NSAttributedString(std::string text, Ref<NSDictionary> attributes = nullptr);
  static Ref<NSAttributedString> withString(std::string text, Ref<NSDictionary> attributes = nullptr) {
    return std::make_shared<NSAttributedString>(std::move(text), std::move(attributes));
  }

  /// Sets the text, without attributes, of a string made by the runtime's
  /// factory; answers it.
  Ref<NSAttributedString> initWithString(std::string text);

  /// The plain text (UTF-8).
  const std::string& string() const { return string_; }
  /// The text's length in UTF-16 code units.
  NSUInteger length() const { return length_; }
  /// The attributes at `index` (an empty dictionary where there are none)
  /// and, when asked, the range of equal attributes around it. An index
  /// past the text is a broken invariant.
  Ref<NSDictionary> attributesAtIndex(NSUInteger index, NSRange* effectiveRange = nullptr) const;

  bool isEqualToAttributedString(const Ref<NSAttributedString>& other) const { return isEqual(other.get()); }
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override { return string_; }

  /// "initWithString:", "string", "length", "isEqualToAttributedString:".
  static void declareRuntimeFace(objc::ClassDeclaration<NSAttributedString>& d);

 protected:
  /// Appends the other's text and runs.
  void appendRuns(const NSAttributedString& other);

 private:
  struct Run {
    NSUInteger length;
    Ref<NSDictionary> attributes;  // never none
  };
  void setText(std::string text, Ref<NSDictionary> attributes);

  std::string string_;
  NSUInteger length_ = 0;
  std::vector<Run> runs_;
};

/// An attributed string that grows at its end.
class NSMutableAttributedString : public NSAttributedString {
  VX_OBJECT(NSMutableAttributedString, NSAttributedString)
 public:
  using NSAttributedString::NSAttributedString;
  static Ref<NSMutableAttributedString> withString(std::string text, Ref<NSDictionary> attributes = nullptr) {
    return std::make_shared<NSMutableAttributedString>(std::move(text), std::move(attributes));
  }

  /// Appends the other's text with its attributes.
  void appendAttributedString(const Ref<NSAttributedString>& other);

  /// "appendAttributedString:".
  static void declareRuntimeFace(objc::ClassDeclaration<NSMutableAttributedString>& d);
};
