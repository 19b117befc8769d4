#pragma once
// Images carried as Base64 text, as app descriptions embed them.
//
// Written: the Base64 of the image's PNG (or JPEG) file, without a prefix.
// Read: Base64 of any image file the decoder reads, optionally behind a
// "data:image/<type>;base64," prefix, padding optional (see Base64).
#include <optional>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class UIImage;

class ImageBase64Codec {
 public:
  enum class Format { PNG, JPEG };

  /// The Base64 text of the image's file in that format; none only when
  /// encoding fails. jpegQuality (0..1) applies to JPEG.
  static std::optional<std::string> encode(const UIImage& image, Format format = Format::PNG,
                                           CGFloat jpegQuality = 0.9);
  /// The image, or none for text that is not Base64 of an image.
  static Ref<UIImage> decode(std::string_view text);
};
