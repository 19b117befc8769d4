#include "Platform/VectorAnimation/VectorAnimation.h"

#include <rlottie.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/HTTPFetch.h"

namespace {

/// Whether every number of the animation's layers and assets is within what
/// an animation can mean: positions, sizes and stroke widths past a billion
/// make the renderer work for minutes on one frame (a stroke 10^13 points
/// wide over a 200-point canvas), and no real animation holds one. The
/// header's frames and frame rate have bounds of their own (below).
bool numbersWithinBounds(const id& value) {
  constexpr double MaxMagnitude = 1e9;
  if (const auto number = cast<NSNumber>(value)) return std::fabs(number->doubleValue()) <= MaxMagnitude;
  if (const auto list = cast<NSArray>(value))
    return std::all_of(list->begin(), list->end(), [](const id& element) { return numbersWithinBounds(element); });
  if (const auto dictionary = cast<NSDictionary>(value))
    return std::all_of(dictionary->begin(), dictionary->end(),
                       [](const NSDictionary::Entry& entry) { return numbersWithinBounds(entry.value); });
  return true;
}

}  // namespace

VectorAnimation::VectorAnimation(std::unique_ptr<rlottie::Animation> animation) : animation_(std::move(animation)) {}

VectorAnimation::~VectorAnimation() = default;

Ref<VectorAnimation> VectorAnimation::animationWithJSON(std::string json, const std::string& key) {
  const auto parsed = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(json)));
  if (!parsed) return nullptr;
  for (const char* part : {"layers", "assets"})
    if (id value = parsed->objectForKey(std::string_view(part)); value && !numbersWithinBounds(value)) return nullptr;
  // Not kept in rlottie's own cache: the caller decides what is cached.
  auto animation = rlottie::Animation::loadFromData(std::move(json), key, "", false);
  // Frames are counted and shown as whole numbers of a double: past 2^53
  // they would no longer be exact, nor fit the integers the host shows.
  constexpr size_t MaxFrames = size_t{1} << 53;
  if (!animation || animation->totalFrame() == 0 || animation->totalFrame() > MaxFrames) return nullptr;
  // A frame rate of 0, or one so small that the duration overflows, would
  // make every time and frame of the player infinite or undefined.
  const double frameRate = animation->frameRate(), duration = animation->duration();
  if (!std::isfinite(frameRate) || !(frameRate > 0) || !std::isfinite(duration)) return nullptr;
  return std::make_shared<VectorAnimation>(std::move(animation));
}

Ref<VectorAnimation> VectorAnimation::animationWithFilePath(const std::string& path, std::string* reason) {
  std::string why;
  std::optional<std::string> text = OutsideFile::contents(path, OutsideFile::MaxAnimationBytes, why);
  if (!text) {
    if (reason) *reason = why;
    return nullptr;
  }
  auto animation = animationWithJSON(std::move(*text), path);
  if (!animation && reason) *reason = "no animation could be read from it";
  return animation;
}

void VectorAnimation::loadedFrom(const Ref<NSURL>& url, Completion completion) {
  const std::string key = url ? url->absoluteString() : std::string();
  if (Ref<VectorAnimation> cached = VectorAnimationCache::shared().animationForKey(key)) {
    DispatchQueue::main().async([completion = std::move(completion), cached] { completion(cached); });
    return;
  }
  std::string path;
  if (url && url->isFileURL() && url->path()) path = url->path()->UTF8String();
  auto loaded = std::make_shared<Ref<VectorAnimation>>();
  Worker::shared().run(
      [path, key, loaded] {
        if (path.empty()) {
          // An animation on the web: fetched like any download (http(s)
          // only, bounded in size and time).
          HTTPFetchRequest request;
          request.url = key;
          request.timeoutSeconds = 30;
          request.allowedSchemes = "http,https";
          HTTPFetchResult fetched = httpFetch(request);
          if (!fetched.ok()) {
            std::fprintf(stderr, "VectorAnimation: cannot load %s: %s\n", key.c_str(),
                         fetched.errorDescription.c_str());
            return;
          }
          *loaded = animationWithJSON(std::move(fetched.body), key);
          if (!*loaded) std::fprintf(stderr, "VectorAnimation: no animation could be read from %s\n", key.c_str());
        } else {
          std::string reason;
          *loaded = animationWithFilePath(path, &reason);
          if (!*loaded) std::fprintf(stderr, "VectorAnimation: cannot load %s: %s\n", key.c_str(), reason.c_str());
        }
        if (*loaded) VectorAnimationCache::shared().setAnimation(*loaded, key);
      },
      [completion = std::move(completion), loaded](std::exception_ptr failure) {
        completion(failure ? nullptr : *loaded);
      });
}

size_t VectorAnimation::totalFrames() const { return animation_->totalFrame(); }

double VectorAnimation::frameRate() const { return animation_->frameRate(); }

double VectorAnimation::duration() const { return animation_->duration(); }

size_t VectorAnimation::width() const {
  size_t width = 0, height = 0;
  animation_->size(width, height);
  return width;
}

size_t VectorAnimation::height() const {
  size_t width = 0, height = 0;
  animation_->size(width, height);
  return height;
}

std::vector<std::uint32_t> VectorAnimation::renderFrame(size_t frame, size_t width, size_t height) const {
  std::vector<std::uint32_t> pixels(width * height);
  if (pixels.empty()) return pixels;
  rlottie::Surface surface(pixels.data(), width, height, width * sizeof(std::uint32_t));
  animation_->renderSync(std::min(frame, totalFrames() - 1), surface);
  return pixels;
}

// The cache -------------------------------------------------------------------

VectorAnimationCache& VectorAnimationCache::shared() {
  static VectorAnimationCache cache(100);
  return cache;
}

Ref<VectorAnimation> VectorAnimationCache::animationForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->second;
}

void VectorAnimationCache::setAnimation(const Ref<VectorAnimation>& animation, const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto found = index_.find(key); found != index_.end()) entries_.erase(found->second);
  entries_.emplace_front(key, animation);
  index_[key] = entries_.begin();
  while (entries_.size() > capacity_) {
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
}

void VectorAnimationCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  index_.clear();
}
