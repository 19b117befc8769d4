/*
 * Makes each filtered image as a new image built from the source's pixels, read through const
 * references. Most filters go through one of four helpers. mapPixels changes one RGBA pixel at a
 * time. mapColours applies a 256-entry table alike to red, green and blue. convolve runs a 3x3
 * kernel with border pixels repeated at the edges. remap chooses a source pixel for each output
 * pixel. Each result is wrapped by make with the source's scale and rendering mode.
 * declareRuntimeFace binds each static function to its selector on UIImage.
 */
#include "Platform/UIKit/UIImageFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

using Pixel = UIImage::Pixel;
using Pixels = UIImage::Pixels;

// Rounds to the nearest integer, then clamps to 0..255, so 300.4 becomes 255 and -3 becomes 0
// instead of wrapping around.
uint8_t clampByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

/// An image of the scale and mode of `like`, with its alpha channel unless
/// the filter makes one (a filter about transparency always has one).
Ref<UIImage> make(const UIImage& like, int width, int height, Pixels pixels, bool makesAlpha = false) {
  // makesAlpha is ORed with the source's flag, so a filter can add an alpha channel but cannot
  // drop one the source already had.
  return std::make_shared<UIImage>(width, height, std::make_shared<const Pixels>(std::move(pixels)), like.scale(),
                                   like.renderingMode(), makesAlpha || like.hasAlphaChannel());
}

/// Each pixel mapped on its own.
Ref<UIImage> mapPixels(const UIImage& image, const std::function<Pixel(Pixel)>& map, bool makesAlpha = false) {
  Pixels out(image.pixels().size());
  // Pixels are interleaved RGBA, four bytes each, so each step hands the map one whole pixel,
  // alpha included, and copies back all four bytes it returns.
  for (size_t i = 0; i < out.size(); i += 4) {
    const Pixel p = map({image.pixels()[i], image.pixels()[i + 1], image.pixels()[i + 2], image.pixels()[i + 3]});
    std::copy(p.begin(), p.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return make(image, image.pixelWidth(), image.pixelHeight(), std::move(out), makesAlpha);
}

/// Red, green and blue mapped alike.
Ref<UIImage> mapColours(const UIImage& image, const std::function<double(double)>& map) {
  std::array<uint8_t, 256> table;
  // The map runs once per byte value instead of once per pixel, and each result is clamped; with
  // brightening by 0.1, table[250] = clampByte(275.5) = 255.
  for (int c = 0; c < 256; ++c) table[c] = clampByte(map(c));
  // Alpha passes through untouched; only the three colour bytes go through the table.
  return mapPixels(image, [&](Pixel p) { return Pixel{table[p[0]], table[p[1]], table[p[2]], p[3]}; });
}

/// A 3x3 kernel over red, green and blue (edges repeat the border pixel),
/// divided by `divisor`, plus the bias as a fraction of 255.
Ref<UIImage> convolve(const UIImage& image, const std::array<double, 9>& kernel, double divisor, double bias) {
  const int w = image.pixelWidth(), h = image.pixelHeight();
  const Pixels& in = image.pixels();
  Pixels out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::array<double, 3> sum{};
      for (int ky = -1; ky <= 1; ++ky)
        for (int kx = -1; kx <= 1; ++kx) {
          // Clamping the sample coordinates repeats the border: at x = 0, kx = -1 reads column 0
          // again.
          const int sx = std::clamp(x + kx, 0, w - 1), sy = std::clamp(y + ky, 0, h - 1);
          // The kernel is row-major, so the centre weight is index 4 and the top-left weight is
          // index 0.
          const double k = kernel[(ky + 1) * 3 + (kx + 1)];
          for (int c = 0; c < 3; ++c) sum[c] += k * in[(static_cast<size_t>(sy) * w + sx) * 4 + c];
        }
      const size_t at = (static_cast<size_t>(y) * w + x) * 4;
      // The bias is added after the division and is scaled by 255, so a bias of 0.1 adds 25.5
      // before rounding.
      for (int c = 0; c < 3; ++c) out[at + c] = clampByte(sum[c] / divisor + bias * 255);
      // Alpha is copied from the same pixel and never convolved.
      out[at + 3] = in[at + 3];
    }
  return make(image, w, h, std::move(out));
}

// The weights sum to 1, so white maps to 255 and the result stays within 0..255.
double luminance(const Pixel& p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

/// The image with its pixels placed by `source`: for each output pixel,
/// the input pixel it shows (transparent outside, which `makesAlpha` says
/// may be shown).
Ref<UIImage> remap(const UIImage& image, int width, int height,
                   const std::function<std::pair<double, double>(int x, int y)>& source, bool makesAlpha = false) {
  // The output is sized by the width and height passed in, not by the input, so rotation can grow
  // the canvas.
  Pixels out(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto [sx, sy] = source(x, y);
      // floor rather than truncation, so a source coordinate of -0.5 becomes -1, outside the
      // image, instead of snapping to column 0.
      const Pixel p = image.pixelAt(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
      std::copy(p.begin(), p.end(),
                out.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * width + x) * 4));
    }
  return make(image, width, height, std::move(out), makesAlpha);
}

/// The same pixels, in a new image.
Ref<UIImage> copyOf(const UIImage& image) {
  return make(image, image.pixelWidth(), image.pixelHeight(), image.pixels());
}

}  // namespace

Ref<UIImage> UIImageFilters::brightened(UIImage* picture, Value valueObject) {
  const UIImage& image = *picture;
  const double value = valueObject.value_or(0);
  // The value is a fraction of 255: 0.1 adds 25.5 to each channel, and -1 makes every colour 0.
  return mapColours(image, [&](double c) { return c + value * 255; });
}

Ref<UIImage> UIImageFilters::contrastAdjusted(UIImage* picture, Value valueObject) {
  const UIImage& image = *picture;
  const double value = valueObject.value_or(0);
  // Values are scaled about 127.5. A value of 0 is the identity. With 1, 200 becomes 272.5 and
  // clamps to 255. With -1, every colour becomes 127.5, which rounds to 128.
  return mapColours(image, [&](double c) { return (c - 127.5) * (1 + value) + 127.5; });
}

Ref<UIImage> UIImageFilters::edgeDetected(UIImage* picture, Value biasObject) {
  const UIImage& image = *picture;
  const double bias = biasObject.value_or(0);
  // The Laplacian weights sum to 0, so flat areas come out black plus the bias and only changes in
  // colour stay bright.
  return convolve(image, {0, 1, 0, 1, -4, 1, 0, 1, 0}, 1, bias);
}

Ref<UIImage> UIImageFilters::embossed(UIImage* picture, Value biasObject) {
  const UIImage& image = *picture;
  const double bias = biasObject.value_or(0);
  // Flat areas come out mid-grey; edges lighter or darker by their slope.
  return convolve(image, {-1, -1, 0, -1, 0, 1, 0, 1, 1}, 1, bias + 128.0 / 255);
}

Ref<UIImage> UIImageFilters::gammaCorrected(UIImage* picture, Value valueObject) {
  const UIImage& image = *picture;
  // An absent value defaults to 1, the identity gamma.
  const double value = valueObject.value_or(1);
  // Written as !(value > 0) so that zero, negatives and NaN all avoid the 1 / value below.
  if (!(value > 0)) return copyOf(image);  // no gamma to apply
  // With value 2, c = 64 gives 255 * sqrt(64 / 255), about 127.7, which rounds to 128; values
  // above 1 lighten the mid-tones.
  return mapColours(image, [&](double c) { return 255 * std::pow(c / 255, 1 / value); });
}

Ref<UIImage> UIImageFilters::grayscale(UIImage* picture) {
  const UIImage& image = *picture;
  return mapPixels(image, [](Pixel p) {
    const uint8_t grey = clampByte(luminance(p));
    return Pixel{grey, grey, grey, p[3]};
  });
}

Ref<UIImage> UIImageFilters::inverted(UIImage* picture) {
  const UIImage& image = *picture;
  return mapColours(image, [](double c) { return 255 - c; });
}

Ref<UIImage> UIImageFilters::withOpacity(UIImage* picture, Value opacityObject) {
  const UIImage& image = *picture;
  const double opacity = opacityObject.value_or(1);
  // Clamping keeps the factor from raising alpha or making it negative; 0.5 turns alpha 255 into
  // 127.5, which rounds to 128.
  const double factor = std::clamp(opacity, 0.0, 1.0);
  const auto faded = [&](Pixel p) { return Pixel{p[0], p[1], p[2], clampByte(p[3] * factor)}; };
  return mapPixels(image, faded, true);
}

Ref<UIImage> UIImageFilters::sepia(UIImage* picture) {
  const UIImage& image = *picture;
  return mapPixels(image, [](Pixel p) {
    const double r = p[0], g = p[1], b = p[2];
    // The red and green rows have weights summing above 1, so bright pixels saturate: white
    // becomes (255, 255, 239).
    return Pixel{clampByte(0.393 * r + 0.769 * g + 0.189 * b), clampByte(0.349 * r + 0.686 * g + 0.168 * b),
                 clampByte(0.272 * r + 0.534 * g + 0.131 * b), p[3]};
  });
}

Ref<UIImage> UIImageFilters::sharpened(UIImage* picture, Value biasObject) {
  const UIImage& image = *picture;
  const double bias = biasObject.value_or(0);
  // The weights sum to 1, so flat areas are unchanged and only differences from neighbours are
  // amplified.
  return convolve(image, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, bias);
}

// The kernel's weights sum to 16, matching the divisor, so flat areas keep their colour.
Ref<UIImage> UIImageFilters::unsharpened(UIImage* picture, Value biasObject) {
  const UIImage& image = *picture;
  const double bias = biasObject.value_or(0);
  // 2 x image - blur, as one kernel: 2 x identity - Gaussian / 16.
  return convolve(image, {-1, -2, -1, -2, 28, -2, -1, -2, -1}, 16, bias);
}

Ref<UIImage> UIImageFilters::gaussianBlurred(UIImage* picture, Value biasObject) {
  const UIImage& image = *picture;
  const double bias = biasObject.value_or(0);
  // Weights 1-2-1 in each direction total 16, so dividing by 16 keeps the average brightness.
  return convolve(image, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, bias);
}

Ref<UIImage> UIImageFilters::masked(UIImage* picture, Ref<UIImage> maskImage) {
  const UIImage& image = *picture;
  if (!maskImage) return copyOf(image);
  const UIImage& mask = *maskImage;
  const int w = image.pixelWidth(), h = image.pixelHeight();
  Pixels out = image.pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Nearest-neighbour stretch with integer division: for a 100-wide image and a 50-wide mask,
      // x = 99 reads mask column 49.
      const Pixel m = mask.pixelAt(x * mask.pixelWidth() / w, y * mask.pixelHeight() / h);
      uint8_t& alpha = out[(static_cast<size_t>(y) * w + x) * 4 + 3];
      // Both factors lie in 0..1, so alpha can only fall; an opaque white mask leaves it
      // unchanged.
      alpha = clampByte(alpha * (luminance(m) / 255) * (m[3] / 255.0));
    }
  return make(image, w, h, std::move(out), true);
}

Ref<UIImage> UIImageFilters::rotated(UIImage* picture, Value degreesObject) {
  const UIImage& image = *picture;
  const double degrees = degreesObject.value_or(0);
  const double radians = degrees * std::numbers::pi / 180;
  // Exact sines and cosines at quarter turns keep those rotations lossless.
  const auto snap = [](double v) {
    // Values within 1e-12 of an integer become that integer, so cos(90 degrees), about 6e-17,
    // becomes exactly 0.
    return std::abs(v) < 1e-12 ? 0.0 : std::abs(v - std::round(v)) < 1e-12 ? std::round(v) : v;
  };
  const double c = snap(std::cos(radians)), s = snap(std::sin(radians));
  const double w = image.pixelWidth(), h = image.pixelHeight();
  // The rotated rectangle's bounding box, at least one pixel. At 90 degrees, a 100x50 image gets a
  // 50x100 canvas.
  const int width = std::max(1, static_cast<int>(std::lround(std::abs(w * c) + std::abs(h * s))));
  const int height = std::max(1, static_cast<int>(std::lround(std::abs(w * s) + std::abs(h * c))));
  // Counter-clockwise on screen (y down): each output pixel centre turned
  // back by the angle lands on the input pixel it shows.
  const auto turnedBack = [&](int x, int y) {
    const double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
    // Continuing the 100x50 example at 90 degrees, output (0, 0) gives dx = -24.5 and dy = -49.5,
    // which lands on input (99.5, 0.5): the input's top-right corner becomes the output's
    // top-left.
    return std::pair{c * dx - s * dy + w / 2, s * dx + c * dy + h / 2};
  };
  // The canvas corners fall outside the turned input, so the result is marked as having alpha.
  return remap(image, width, height, turnedBack, true);
}

Ref<UIImage> UIImageFilters::verticallyFlipped(UIImage* picture) {
  const UIImage& image = *picture;
  const int h = image.pixelHeight();
  // Output row y reads input row h - 1 - y; columns stay the same.
  return remap(image, image.pixelWidth(), h, [&](int x, int y) { return std::pair<double, double>{x, h - 1 - y}; });
}

Ref<UIImage> UIImageFilters::horizontallyFlipped(UIImage* picture) {
  const UIImage& image = *picture;
  const int w = image.pixelWidth();
  return remap(image, w, image.pixelHeight(), [&](int x, int y) { return std::pair<double, double>{w - 1 - x, y}; });
}

Ref<UIImage> UIImageFilters::reflection(UIImage* picture, NSInteger height, float startOpacity, float endOpacity) {
  const UIImage& image = *picture;
  const int h = image.pixelHeight();
  // The height in points times the scale gives rows in pixels, clamped to 1..h. For example, 20
  // points at scale 2 on a 100-row image gives 40 rows.
  const int rows = static_cast<int>(std::clamp<NSInteger>(std::llround(height * image.scale()), 1, h));
  // Output row y reads input row h - 1 - y, so only the bottom rows appear, with the image's last
  // row on top.
  auto mirrored = remap(image, image.pixelWidth(), rows, [&](int x, int y) {
    return std::pair<double, double>{x, h - 1 - y};
  });
  Pixels out = mirrored->pixels();
  for (int y = 0; y < rows; ++y) {
    // t runs from 0 on the top row to 1 on the last. A single row uses 0, avoiding a division by
    // zero.
    const double t = rows == 1 ? 0 : static_cast<double>(y) / (rows - 1);
    // With start 0.5, end 0 and 3 rows, the opacities are 0.5, 0.25 and 0.
    const double opacity = std::clamp(startOpacity + (endOpacity - startOpacity) * t, 0.0, 1.0);
    for (int x = 0; x < image.pixelWidth(); ++x) {
      uint8_t& alpha = out[(static_cast<size_t>(y) * image.pixelWidth() + x) * 4 + 3];
      alpha = clampByte(alpha * opacity);
    }
  }
  return make(image, image.pixelWidth(), rows, std::move(out), true);
}

Ref<UIImage> UIImageFilters::autoEnhanced(UIImage* picture) {
  const UIImage& image = *picture;
  // Starting low at 255 and high at 0 lets the first pixel set both. An empty image keeps high
  // below low and falls into the copy below.
  uint8_t low = 255, high = 0;
  const Pixels& in = image.pixels();
  for (size_t i = 0; i < in.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) {
      low = std::min(low, in[i + c]);
      high = std::max(high, in[i + c]);
    }
  if (high <= low) return copyOf(image);  // one colour: nothing to stretch
  // With low 50 and high 200: 50 becomes 0, 125 becomes 127.5 and rounds to 128, and 200 becomes
  // 255.
  return mapColours(image, [&](double c) { return (c - low) * 255 / (high - low); });
}

Ref<UIImage> UIImageFilters::redEyeCorrected(UIImage* picture) {
  const UIImage& image = *picture;
  return mapPixels(image, [](Pixel p) {
    const int others = std::max(p[1], p[2]);
    // Red must exceed 100 and be more than twice the stronger of green and blue. It is then
    // replaced by their average, summed as int so it cannot overflow: (200, 60, 40) becomes (50,
    // 60, 40).
    if (p[0] > 100 && p[0] > 2 * others) p[0] = static_cast<uint8_t>((p[1] + p[2]) / 2);
    return p;
  });
}

void UIImageFilters::declareRuntimeFace(objc::ClassDeclaration<UIImage>& d) {
  using F = UIImageFilters;
  // Selectors ending in a colon take the Value argument; the rest take none.
  d.method("brightenedImageWithValue:", &F::brightened);
  d.method("contrastAdjustedImageWithValue:", &F::contrastAdjusted);
  d.method("edgeDetectedImageWithBias:", &F::edgeDetected);
  d.method("embossedImageWithBias:", &F::embossed);
  d.method("gammaCorrectedImageWithValue:", &F::gammaCorrected);
  d.method("grayscaleImage", &F::grayscale);
  d.method("invertedImage", &F::inverted);
  d.method("imageWithOpacityValue:", &F::withOpacity);
  d.method("sepiaImage", &F::sepia);
  d.method("sharpenedImageWithBias:", &F::sharpened);
  d.method("unsharpenedImageWithBias:", &F::unsharpened);
  d.method("gaussianBlurredImageWithBias:", &F::gaussianBlurred);
  d.method("maskedImageWithImage:", &F::masked);
  d.method("rotatedImageInDegrees:", &F::rotated);
  d.method("verticallyFlippedImage", &F::verticallyFlipped);
  d.method("horizontallyFlippedImage", &F::horizontallyFlipped);
  d.method("reflectionImageWithHeight:startOpacity:endOpacity:", &F::reflection);
  d.method("autoEnhancedImage", &F::autoEnhanced);
  d.method("redEyeCorrectedImage", &F::redEyeCorrected);
}
