#pragma once
// A bitmap image: 8-bit RGBA pixels, row by row from the top, with straight
// (not premultiplied) alpha. Its size in points is its size in pixels
// divided by its scale. Images are immutable; images made from one another
// share their pixels. Two images are equal only when they are the same
// object. An image also knows whether it has an alpha channel, as its
// source had one (a decoded file with an alpha channel, a fill or a filter
// that is about transparency): an opaque picture may have one, and a
// picture without one is opaque.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class NSData;
class UIColor;

enum class UIImageRenderingMode {
  Automatic,       // the view drawing the image decides
  AlwaysOriginal,  // drawn with its own colours
  AlwaysTemplate,  // drawn as a mask in the tint colour
};

class UIImage : public NSObject {
  VX_OBJECT(UIImage, NSObject)
 public:
  using Pixel = std::array<uint8_t, 4>;  // red, green, blue, alpha
  using Pixels = std::vector<uint8_t>;

  /// Most pixels an image may have (8192 x 8192); larger images are refused
  /// rather than risking an allocation a hostile file asks for.
  static constexpr int64_t MaxPixelCount = int64_t{8192} * 8192;

  /// pixels holds width * height * 4 bytes; width and height are positive.
  /// Without an alpha channel every pixel's alpha must be 255.
  UIImage(int pixelWidth, int pixelHeight, std::shared_ptr<const Pixels> pixels, CGFloat scale = 1,
          UIImageRenderingMode mode = UIImageRenderingMode::Automatic, bool hasAlphaChannel = true);

  /// The image a PNG, JPEG, GIF (first frame), BMP or other common file
  /// holds, with an alpha channel when the file has one (a PNG of colour
  /// type 4 or 6, a GIF) or has transparent pixels (a PNG's transparency
  /// chunk); none for data that is not such an image or whose header
  /// announces more than maxPixelCount pixels (checked before decoding).
  static Ref<UIImage> imageWithData(const Ref<NSData>& data, CGFloat scale = 1, int64_t maxPixelCount = MaxPixelCount);
  /// The image in a file (a regular file of 64 MiB at most); none for a
  /// missing or unreadable file, with `reason` saying why when given.
  static Ref<UIImage> imageWithContentsOfFile(const std::string& path, std::string* reason = nullptr);
  /// The image of this name in the main bundle folder: the name as given,
  /// then with ".png", "@2x.png", "@3x.png", ".jpg" added; an "@2x" or "@3x"
  /// before the extension sets the scale. Names reaching outside the folder
  /// (absolute, or with a ".." part) find nothing. The same image object is
  /// answered while someone holds it.
  static Ref<UIImage> imageNamed(const std::string& name);
  static void setMainBundlePath(std::string path);
  static std::string mainBundlePath();
  /// An image filled with one colour, with an alpha channel unless the
  /// colour is opaque; none for a size that rounds to no pixel or to too
  /// many.
  static Ref<UIImage> imageWithSize(CGSize size, const Ref<UIColor>& color, CGFloat scale = 1);

  CGSize size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
  CGFloat scale() const { return scale_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const Pixels& pixels() const { return *pixels_; }
  /// Whether the image has an alpha channel, whatever its pixels' alpha.
  bool hasAlphaChannel() const { return hasAlphaChannel_; }
  /// The pixel at column x, row y; transparent black outside the image.
  Pixel pixelAt(int x, int y) const;

  UIImageRenderingMode renderingMode() const { return renderingMode_; }
  /// The same pixels drawn in another mode.
  Ref<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;

  /// The image encoded as PNG; none only when encoding fails.
  Ref<NSData> PNGRepresentation() const;
  /// The image encoded as JPEG at a quality from 0 (smallest) to 1 (best);
  /// JPEG has no alpha, which is dropped.
  Ref<NSData> JPEGRepresentation(CGFloat quality) const;
  /// The image scaled to a size in points, keeping its scale and alpha
  /// channel; none for a size that rounds to no pixel or to too many.
  Ref<UIImage> imageByResizingToSize(CGSize size) const;

 private:
  int pixelWidth_, pixelHeight_;
  std::shared_ptr<const Pixels> pixels_;
  CGFloat scale_;
  UIImageRenderingMode renderingMode_;
  bool hasAlphaChannel_;
};
