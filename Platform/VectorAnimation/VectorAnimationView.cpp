/*
 * Plays a vector animation against the main run loop's clock, with no per-frame updates: a play
 * records the clock time and the frames already advanced when it (re)started, and every query
 * works out the position from those. advancedAt turns elapsed time into frames advanced,
 * frameAfter maps that through the loop mode onto the segment, and playLength tells whether the
 * play has run out. Pause and stop freeze the frame in shownFrame_, and finished_ decides whether
 * the next play starts the whole animation again or resumes from heldAdvanced_. A speed change
 * rebases the start so the frame shown does not jump.
 */
#include "Platform/VectorAnimation/VectorAnimationView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/VectorAnimation/VectorAnimation.h"

namespace {

double now() { return RunLoop::main().now(); }

/// The number to three decimals, as the host shows numbers (a number too
/// large to have decimals as it is).
Ref<NSNumber> rounded(double value) {
  // Example: 1.23456 gives round(1234.56) = 1235, then 1235 / 1000 = 1.235.
  return NSNumber::numberWithDouble(std::abs(value) < 1e15 ? std::round(value * 1000) / 1000 : value);
}

const char* kindName(VectorAnimationLoopMode::Kind kind) {
  using K = VectorAnimationLoopMode::Kind;
  switch (kind) {
    case K::playOnce: return "playOnce";
    case K::loop: return "loop";
    case K::autoReverse: return "autoReverse";
    case K::repeat: return "repeat";
    case K::repeatBackwards: return "repeatBackwards";
  }
  // Reached only for a value outside the enumerators.
  return "playOnce";
}

}  // namespace

void VectorAnimationView::setAnimation(Ref<VectorAnimation> animation) {
  animation_ = std::move(animation);
  fromFrame_ = 0;
  // The segment becomes the whole animation, from frame 0 to its last frame; with no animation it
  // is 0 to 0.
  toFrame_ = animation_ ? static_cast<double>(animation_->totalFrames() - 1) : 0;
  // stop shows frame 0 and marks the play finished, so the next play starts from the beginning.
  stop();
}

void VectorAnimationView::setAnimationSpeed(double speed) {
  if (playing_) {
    const double t = now();
    // Frames advanced so far at the old speed become the new base, and the clock restarts now.
    // Only later time runs at the new speed. Example: at 30 fps and speed 1, after 2 s the base is
    // 60; after setting speed 2, one more second gives 60 + 60 = 120.
    startAdvanced_ = advancedAt(t);
    startTime_ = t;
  }
  // NaN and infinities become 1. Zero and negative speeds are kept; a negative speed runs the
  // segment the other way.
  animationSpeed_ = std::isfinite(speed) ? speed : 1;
}

void VectorAnimationView::play() {
  if (!animation_) return;
  if (playing_) {
    // A play that is still under way is left alone rather than restarted.
    if (advancedAt(now()) < playLength()) return;
    finished_ = true;  // a finite play that ran out
  }
  const double last = static_cast<double>(animation_->totalFrames() - 1);
  if (finished_) {
    // A new play of the whole animation.
    fromFrame_ = 0;
    toFrame_ = last;
    heldAdvanced_ = 0;
  }
  playing_ = true;
  finished_ = false;
  startTime_ = now();
  // Resumes at the paused position; after a stop or a finished play this is 0.
  startAdvanced_ = heldAdvanced_;
}

void VectorAnimationView::playFromFrame(double fromFrame, double toFrame, VectorAnimationLoopMode mode) {
  loopMode_ = mode;
  if (!animation_) return;
  const double last = static_cast<double>(animation_->totalFrames() - 1);
  // Both ends are clamped to existing frames. fromFrame may exceed toFrame, which plays the
  // segment backwards.
  fromFrame_ = std::clamp(fromFrame, 0.0, last);
  toFrame_ = std::clamp(toFrame, 0.0, last);
  playing_ = true;
  finished_ = false;
  startTime_ = now();
  // The new segment always starts at its beginning, whatever was held before.
  startAdvanced_ = 0;
}

void VectorAnimationView::pause() {
  if (!playing_) return;
  const double advanced = advancedAt(now());
  // The held frame keeps its fraction; currentFrame floors it when read.
  holdFrame(frameAfter(advanced));
  heldAdvanced_ = advanced;
  // A pause after the end marks the play finished, so the next play restarts the whole animation
  // instead of resuming at its end.
  finished_ = advanced >= playLength();
}

void VectorAnimationView::stop() {
  holdFrame(fromFrame_ = 0);
  heldAdvanced_ = 0;
  finished_ = true;
}

void VectorAnimationView::holdFrame(double frame) {
  playing_ = false;
  shownFrame_ = frame;
}

double VectorAnimationView::advancedAt(double time) const {
  if (!animation_) return 0;
  // Elapsed time is clamped at 0, so a clock read before the start advances nothing. Only the
  // magnitude of the speed counts here; frameAfter handles direction. Example: 24 fps, speed -0.5,
  // 2 s gives 24 frames.
  return startAdvanced_ + std::max(0.0, time - startTime_) * animation_->frameRate() * std::abs(animationSpeed_);
}

double VectorAnimationView::playLength() const {
  using K = VectorAnimationLoopMode::Kind;
  const double span = std::abs(toFrame_ - fromFrame_);
  switch (loopMode_.kind) {
    case K::playOnce: return span;
    // A negative count counts as 0, so that play ends at once. Example: span 59, count 2 gives
    // 118.
    case K::repeat: return span * std::max(0.0f, loopMode_.count);
    // Each repeat is a forward pass and a back pass.
    case K::repeatBackwards: return 2 * span * std::max(0.0f, loopMode_.count);
    case K::loop:
    // A one-frame segment has length 0, so even a looping play of it is never reported as playing.
    case K::autoReverse: return span == 0 ? 0 : std::numeric_limits<double>::infinity();
  }
  return span;
}

double VectorAnimationView::frameAfter(double advanced) const {
  using K = VectorAnimationLoopMode::Kind;
  const double span = std::abs(toFrame_ - fromFrame_);
  // Forward from fromFrame_ to toFrame_ (which may lie before it); a
  // negative speed runs the segment the other way.
  bool backwards = toFrame_ < fromFrame_;
  if (animationSpeed_ < 0) backwards = !backwards;
  // Example: from 10 to 40 at speed -1 starts at 40 and runs backwards, so at(5) = 35.
  const double start = animationSpeed_ < 0 ? toFrame_ : fromFrame_;
  const auto at = [&](double offset) { return backwards ? start - offset : start + offset; };
  if (span == 0) return start;
  const double length = playLength();
  if (advanced >= length) {
    // A finished play rests where its last pass ended.
    const bool endsAtStart = loopMode_.kind == K::repeatBackwards;
    // repeatBackwards comes back to its start on every repeat. playOnce and repeat stop at the far
    // end. Loop and autoReverse only get here with a zero span, which was already returned above.
    return endsAtStart ? start : at(span);
  }
  switch (loopMode_.kind) {
    case K::playOnce: return at(advanced);
    case K::loop:
    // Example: span 30, advanced 75 gives fmod 15, so the frame is start + 15.
    case K::repeat: return at(std::fmod(advanced, span));
    case K::autoReverse:
    case K::repeatBackwards: {
      const double phase = std::fmod(advanced, 2 * span);
      // A triangle wave. Example: span 30, advanced 45 gives phase 45 > 30, so the offset is 60 -
      // 45 = 15.
      return at(phase <= span ? phase : 2 * span - phase);
    }
  }
  return start;
}

// A finite play that ran out keeps playing_ set until the next play, pause or stop, so the length
// check is needed too.
bool VectorAnimationView::isAnimationPlaying() const { return playing_ && advancedAt(now()) < playLength(); }

double VectorAnimationView::currentFrame() const {
  if (!animation_) return 0;
  // Playing frames advance continuously, but the frame shown is always a whole one.
  return std::floor(playing_ ? frameAfter(advancedAt(now())) : shownFrame_);
}

std::vector<std::uint32_t> VectorAnimationView::renderCurrentFrame() const {
  if (!animation_) return {};
  // Points round to pixels, at least 1. Examples: 0.4 gives 1, 99.6 gives 100.
  const auto side = [](CGFloat points) { return static_cast<size_t>(std::max(1.0, std::round(points))); };
  return animation_->renderFrame(static_cast<size_t>(currentFrame()), side(bounds().size.width),
                                 side(bounds().size.height));
}

Ref<NSDictionary> VectorAnimationView::hostDumpState() const {
  auto state = NSMutableDictionary::dictionary();
  if (animation_) {
    auto animation = NSMutableDictionary::dictionary();
    animation->setObject(NSNumber::numberWithLongLong(static_cast<long long>(animation_->totalFrames())), "frames");
    animation->setObject(rounded(animation_->frameRate()), "frameRate");
    animation->setObject(rounded(animation_->duration()), "duration");
    state->setObject(animation, "animation");
  }
  state->setObject(NSNumber::numberWithLongLong(static_cast<long long>(currentFrame())), "currentFrame");
  state->setObject(NSNumber::numberWithBool(isAnimationPlaying()), "isPlaying");
  state->setObject(NSString::stringWithUTF8String(kindName(loopMode_.kind)), "loopMode");
  state->setObject(rounded(animationSpeed_), "speed");
  return state;
}

// Registers these members as runtime messages; setAnimation, setLoopMode, playFromFrame and
// renderCurrentFrame are not registered here.
void VectorAnimationView::declareRuntimeFace(objc::ClassDeclaration<VectorAnimationView>& d) {
  using V = VectorAnimationView;
  d.method("isAnimationPlaying", &V::isAnimationPlaying);
  d.method("currentFrame", &V::currentFrame);
  d.property("animationSpeed", &V::animationSpeed, &V::setAnimationSpeed);
  d.method("play", &V::play);
  d.method("pause", &V::pause);
  d.method("stop", &V::stop);
  d.method("hostDumpState", &V::hostDumpState);
}
