#pragma once
// The general pasteboard. No other app shares it here: it keeps what was
// copied last, for the run (the host shows it). As on the platform, copying
// a text or an image replaces whatever the pasteboard held before, so it
// holds a text or an image, never both.
#include <optional>
#include <string>

#include "Platform/UIKit/UIImage.h"

class UIPasteboard : public NSObject {
  VX_OBJECT(UIPasteboard, NSObject)
 public:
  UIPasteboard() = default;
  static Ref<UIPasteboard> generalPasteboard();

  /// The text held, or none.
  const std::optional<std::string>& string() const { return string_; }
  /// A text replaces what was held; none clears the text only.
  void setString(std::optional<std::string> text);
  /// The image held, or none.
  const Ref<UIImage>& image() const { return image_; }
  /// An image replaces what was held; none clears the image only.
  void setImage(Ref<UIImage> image);
  /// Empties it (a launch starts with nothing copied).
  void clear();

  static void declareRuntimeFace(objc::ClassDeclaration<UIPasteboard>& d);

 private:
  std::optional<std::string> string_;
  Ref<UIImage> image_;
};
