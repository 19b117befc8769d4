#pragma once
// The general pasteboard. No other app shares it here: it keeps the last
// text and the last image copied (the host shows both), for the run.
#include <optional>
#include <string>

#include "UIKit/UIImage.h"

class UIPasteboard : public NSObject {
  VX_OBJECT(UIPasteboard, NSObject)
 public:
  UIPasteboard() = default;
  static Ref<UIPasteboard> generalPasteboard();

  /// The text copied last, or none.
  const std::optional<std::string>& string() const { return string_; }
  /// None clears the text.
  void setString(std::optional<std::string> text) { string_ = std::move(text); }
  /// The image copied last, or none.
  const Ref<UIImage>& image() const { return image_; }
  void setImage(Ref<UIImage> image) { image_ = std::move(image); }
  /// Empties it (a launch starts with nothing copied).
  void clear();

  static void declareRuntimeFace(objc::ClassDeclaration<UIPasteboard>& d);

 private:
  std::optional<std::string> string_;
  Ref<UIImage> image_;
};
