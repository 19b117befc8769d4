#pragma once
// A vector animation read from its JSON form (the Lottie format), parsed and
// rendered by rlottie: its frame count, frame rate, duration and size are
// the file's, and any frame can be rendered into pixels.
//
// Loading: from text or a file path at once, without a cache; or from a URL
// in the background through a shared cache of the most recently used
// animations, the completion running later on the main queue. File URLs
// are read from disk (bounded as an animation on the web is), http(s) ones
// fetched; a failure completes with none and is told on standard error.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

namespace rlottie {
class Animation;
}
class NSURL;

class VectorAnimation : public NSObject {
  VX_OBJECT(VectorAnimation, NSObject)
 public:
  explicit VectorAnimation(std::unique_ptr<rlottie::Animation> animation);
  ~VectorAnimation() override;
  VectorAnimation() = delete;

  /// The animation the JSON text describes; none when it describes none,
  /// or one whose frame rate is not finite and positive, whose duration is
  /// not finite, or whose frames are more than 2^53. `key` names it in
  /// messages.
  static Ref<VectorAnimation> animationWithJSON(std::string json, const std::string& key);
  /// The animation in the file (a regular file of 20 MiB at most); none,
  /// with `reason` saying why, when it cannot be read or is no animation.
  static Ref<VectorAnimation> animationWithFilePath(const std::string& path, std::string* reason = nullptr);
  /// Loads a file URL, or fetches an http(s) URL (30 s, 20 MB at most), in
  /// the background (or takes it from the cache) and calls `completion` on
  /// the main queue with the animation, or none when it failed (logged).
  using Completion = std::function<void(Ref<VectorAnimation>)>;
  static void loadedFrom(const Ref<NSURL>& url, Completion completion);

  /// Frames are numbered 0...totalFrames - 1.
  size_t totalFrames() const;
  double frameRate() const;
  /// Seconds, as the file gives them.
  double duration() const;
  size_t width() const;
  size_t height() const;
  /// The frame drawn into width × height pixels (premultiplied ARGB, row by
  /// row); a frame past the end draws the last.
  std::vector<std::uint32_t> renderFrame(size_t frame, size_t width, size_t height) const;

 private:
  std::unique_ptr<rlottie::Animation> animation_;
};

/// The animations loaded from URLs, the most recently used first; at most
/// `capacity` of them are kept. Safe from any thread.
class VectorAnimationCache {
 public:
  explicit VectorAnimationCache(size_t capacity) : capacity_(capacity) {}
  static VectorAnimationCache& shared();

  Ref<VectorAnimation> animationForKey(const std::string& key);
  void setAnimation(const Ref<VectorAnimation>& animation, const std::string& key);
  void clear();

 private:
  using Entry = std::pair<std::string, Ref<VectorAnimation>>;
  const size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
