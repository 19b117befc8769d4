/*
 * Turns an image into Base64 of its PNG or JPEG file, and reads such text, with or without a data
 * URL header, back into an image.
 */
#include "Platform/UIKit/ImageBase64Codec.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/UIKit/UIImage.h"

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::optional<std::string> ImageBase64Codec::encode(const UIImage& image, Format format, CGFloat jpegQuality) {
  const Ref<NSData> file = format == Format::PNG ? image.PNGRepresentation() : image.JPEGRepresentation(jpegQuality);
  if (!file) return std::nullopt;
  return Base64::encode(file->bytes());
}

Ref<UIImage> ImageBase64Codec::decode(std::string_view text) {
  // "data:image/png;base64,..." carries the Base64 after the comma.
  if (startsWithNoCase(text, "data:")) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return nullptr;
    const std::string_view header = text.substr(0, comma);
    // The suffix test runs only once the header starts with "data:image/", which is 11 characters,
    // so taking its last 7 is in range. For "data:image/png;base64,AAAA", the comma is at 21 and
    // the header ends in ";base64".
    if (!startsWithNoCase(header, "data:image/") || !startsWithNoCase(header.substr(header.size() - 7), ";base64")) {
      return nullptr;
    }
    text.remove_prefix(comma + 1);
  }
  auto bytes = Base64::decode(text);
  if (!bytes) return nullptr;
  return UIImage::imageWithData(NSData::dataWithBytes(std::move(*bytes)));
}
