/*
 * Builds and converts RGBA images with the stb libraries. imageWithData checks the header's pixel
 * count before decoding to four channels. imageWithContentsOfFile reads a size-limited file and
 * takes the scale from an "@Nx" name. imageNamed resolves names under the main bundle folder
 * through it. imageNamed shares one mutex-guarded cache of weak references with setMainBundlePath,
 * which empties the cache whenever the folder changes. The constructor fails fatally unless the
 * buffer holds exactly width × height × 4 bytes.
 */
#include "Platform/UIKit/UIImage.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"

namespace fs = std::filesystem;

namespace {

// images holds weak references, so the cache never keeps an image alive; an expired entry is
// loaded again.
struct ImageNameCache {
  std::mutex mutex;
  std::string bundlePath;
  std::map<std::string, WeakRef<UIImage>> images;
};

ImageNameCache& nameCache() {
  static ImageNameCache cache;
  return cache;
}

// A NaN, infinite, zero or negative scale becomes 1.
CGFloat validScale(CGFloat scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

/// The pixel count of a size in points at a scale, when it is at least one
/// pixel each way and within the limit.
bool pixelSize(CGSize size, CGFloat scale, int& width, int& height) {
  // 10.3 points at scale 2 is 20.6, rounded to 21 pixels; 0.2 points at scale 1 rounds to 0 and is
  // refused. The negated test also refuses NaN, whose comparisons are all false, and the product
  // is taken in double so it cannot overflow int.
  const double w = std::round(size.width * scale), h = std::round(size.height * scale);
  if (!(w >= 1 && h >= 1 && w * h <= static_cast<double>(UIImage::MaxPixelCount))) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

/// The scale an "@2x"-like end of a file name gives; 1 without one.
CGFloat scaleOfFileName(const fs::path& path) {
  const std::string stem = path.stem().string();
  const size_t n = stem.size();
  // "icon@2x" gives 2 and "icon@3x" gives 3; "icon@0x" and "icon@10x" give 1, since only one digit
  // from 1 to 9 is read.
  if (n >= 3 && stem[n - 3] == '@' && stem[n - 1] == 'x' && stem[n - 2] >= '1' && stem[n - 2] <= '9') {
    return stem[n - 2] - '0';
  }
  return 1;
}

// Used as the stb write callback: each chunk the encoder emits is appended to the std::string
// passed as context.
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

Ref<NSData> encoded(bool ok, std::string& bytes) { return ok ? NSData::dataWithBytes(std::move(bytes)) : nullptr; }

bool anyTransparentPixel(const UIImage::Pixels& pixels) {
  // Reads the alpha byte of every pixel at offsets 3, 7, 11 and so on.
  for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
    if (pixels[alpha] != 255) return true;
  return false;
}

}  // namespace

UIImage::UIImage(int pixelWidth, int pixelHeight, std::shared_ptr<const Pixels> pixels, CGFloat scale,
                 UIImageRenderingMode mode, bool hasAlphaChannel)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      pixels_(std::move(pixels)),
      scale_(validScale(scale)),
      renderingMode_(mode),
      hasAlphaChannel_(hasAlphaChannel) {
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0 || !pixels_ ||
      pixels_->size() != static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_) * 4) {
    fatalError("UIImage: the pixels do not make a " + std::to_string(pixelWidth_) + "x" + std::to_string(pixelHeight_) +
               " RGBA image");
  }
}

Ref<UIImage> UIImage::imageWithData(const Ref<NSData>& data, CGFloat scale, int64_t maxPixelCount) {
  // stb takes the length as an int, so longer data is refused before the cast below.
  if (!data || data->length() == 0 || data->length() > INT_MAX) return nullptr;
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data->bytes().data());
  const int length = static_cast<int>(data->length());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return nullptr;
  // The product is taken in int64_t, and the limit is the smaller of the caller's and
  // MaxPixelCount, so a caller can lower it but never raise it.
  if (width <= 0 || height <= 0 || int64_t{width} * height > std::min(maxPixelCount, MaxPixelCount)) return nullptr;
  // Asking for 4 channels expands any file to RGBA, while channels still receives the file's own
  // count for the alpha test below.
  stbi_uc* decoded = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (!decoded) return nullptr;
  auto pixels = std::make_shared<Pixels>(decoded, decoded + static_cast<size_t>(width) * height * 4);
  stbi_image_free(decoded);
  // The channels are those the file declares: grey or colour, each with or
  // without alpha.
  const bool hasAlphaChannel = channels == 2 || channels == 4 || anyTransparentPixel(*pixels);
  return std::make_shared<UIImage>(width, height, std::move(pixels), scale, UIImageRenderingMode::Automatic,
                                   hasAlphaChannel);
}

Ref<UIImage> UIImage::imageWithContentsOfFile(const std::string& path, std::string* reason) {
  std::string why;
  std::optional<std::string> bytes = OutsideFile::contents(path, OutsideFile::MaxImageBytes, why);
  Ref<UIImage> image;
  if (bytes) {
    image = imageWithData(NSData::dataWithBytes(std::move(*bytes)), scaleOfFileName(path));
    // A file that was read but not decoded replaces why with this reason.
    if (!image) why = "no image could be decoded from it";
  }
  if (!image && reason) *reason = why;
  return image;
}

Ref<UIImage> UIImage::imageNamed(const std::string& name) {
  const fs::path relative(name);
  // "../x", "a/../../x" and "/abs/x" are all refused before the cache is touched.
  if (name.empty() || relative.is_absolute() ||
      std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; })) {
    return nullptr;
  }
  ImageNameCache& cache = nameCache();
  // The lock is held through lookup and loading, so two threads asking for the same name get the
  // same object.
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.images.find(name); it != cache.images.end()) {
    if (auto image = it->second.lock()) return image;
  }
  const fs::path folder(cache.bundlePath);
  for (const char* suffix : {"", ".png", "@2x.png", "@3x.png", ".jpg"}) {
    const fs::path candidate = folder / (name + suffix);
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    if (auto image = imageWithContentsOfFile(candidate.string())) {
      cache.images[name] = image;
      return image;
    }
  }
  return nullptr;
}

void UIImage::setMainBundlePath(std::string path) {
  ImageNameCache& cache = nameCache();
  std::lock_guard lock(cache.mutex);
  cache.bundlePath = std::move(path);
  cache.images.clear();
}

std::string UIImage::mainBundlePath() {
  ImageNameCache& cache = nameCache();
  std::lock_guard lock(cache.mutex);
  return cache.bundlePath;
}

Ref<UIImage> UIImage::imageWithSize(CGSize size, const Ref<UIColor>& color, CGFloat scale) {
  scale = validScale(scale);
  int width = 0, height = 0;
  if (!pixelSize(size, scale, width, height)) return nullptr;
  // Without a colour the fill stays transparent black, and the image gets an alpha channel.
  Pixel fill{0, 0, 0, 0};
  if (color) {
    const CGFloat components[4] = {color->red(), color->green(), color->blue(), color->alpha()};
    for (int i = 0; i < 4; ++i) {
      // NaN becomes 0 and out-of-range values are clamped; 0.5 gives lround(127.5) = 128.
      const CGFloat c = std::isnan(components[i]) ? 0 : std::clamp(components[i], 0.0, 1.0);
      fill[i] = static_cast<uint8_t>(std::lround(c * 255));
    }
  }
  auto pixels = std::make_shared<Pixels>(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels->size(); i += 4) std::copy(fill.begin(), fill.end(), pixels->begin() + i);
  return std::make_shared<UIImage>(width, height, std::move(pixels), scale, UIImageRenderingMode::Automatic,
                                   fill[3] != 255);
}

UIImage::Pixel UIImage::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return {0, 0, 0, 0};
  // Rows are pixelWidth_ * 4 bytes; in a 10-wide image, pixel (2, 1) starts at (1 * 10 + 2) * 4 =
  // 48.
  const uint8_t* p = pixels_->data() + (static_cast<size_t>(y) * pixelWidth_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Ref<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
  // The new image shares this one's pixel buffer; only the mode differs.
  return std::make_shared<UIImage>(pixelWidth_, pixelHeight_, pixels_, scale_, mode, hasAlphaChannel_);
}

Ref<NSData> UIImage::PNGRepresentation() const {
  std::string bytes;
  const bool ok =
      stbi_write_png_to_func(appendBytes, &bytes, pixelWidth_, pixelHeight_, 4, pixels_->data(), pixelWidth_ * 4) != 0;
  return encoded(ok, bytes);
}

Ref<NSData> UIImage::JPEGRepresentation(CGFloat quality) const {
  // NaN counts as best quality. 0.5 gives level 50, and 0 gives 0, which is raised to 1 below.
  if (std::isnan(quality)) quality = 1;
  const int level = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  std::string bytes;
  const bool ok = stbi_write_jpg_to_func(appendBytes, &bytes, pixelWidth_, pixelHeight_, 4, pixels_->data(),
                                         std::max(level, 1)) != 0;
  return encoded(ok, bytes);
}

Ref<UIImage> UIImage::imageByResizingToSize(CGSize size) const {
  int width = 0, height = 0;
  // Keeps this image's scale, so 50×50 points at scale 2 becomes 100×100 pixels.
  if (!pixelSize(size, scale_, width, height)) return nullptr;
  auto pixels = std::make_shared<Pixels>(static_cast<size_t>(width) * height * 4);
  // The 4-channel buffers are resized with channel 3 as alpha, clamped edges and linear colour
  // space, each with a stride of width * 4 bytes.
  const bool ok = stbir_resize_uint8_generic(pixels_->data(), pixelWidth_, pixelHeight_, pixelWidth_ * 4,
                                             pixels->data(), width, height, width * 4, 4, 3, 0, STBIR_EDGE_CLAMP,
                                             STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
  if (!ok) return nullptr;
  return std::make_shared<UIImage>(width, height, std::move(pixels), scale_, renderingMode_, hasAlphaChannel_);
}
