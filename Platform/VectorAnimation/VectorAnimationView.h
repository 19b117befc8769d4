#pragma once
// A view that plays a vector animation on the main run loop's clock (the
// virtual clock under test), so the frame it shows at a time is the
// animation's own: frames advance at the animation's frame rate times the
// speed, within the segment being played, as the loop mode says.
//
// Nothing is drawn in the headless toolkit: `currentFrame` is what a screen
// would show, and `renderCurrentFrame` draws it. The host's dump shows the
// view's state (hostDumpState).
//
// Runtime: "VectorAnimationView" (a UIView) with isAnimationPlaying,
// currentFrame, animationSpeed / setAnimationSpeed:, play, pause, stop and
// hostDumpState.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIView.h"

class NSDictionary;
class VectorAnimation;

/// How a play repeats.
struct VectorAnimationLoopMode {
  enum class Kind { playOnce, loop, autoReverse, repeat, repeatBackwards };
  Kind kind = Kind::playOnce;
  /// Passes of repeat (forward passes) and repeatBackwards (forward and
  /// back passes); unused by the other kinds.
  float count = 0;
  bool operator==(const VectorAnimationLoopMode&) const = default;
};

class VectorAnimationView : public UIView {
  VX_OBJECT(VectorAnimationView, UIView)
 public:
  const Ref<VectorAnimation>& animation() const { return animation_; }
  /// Stops and shows the new animation's first frame.
  void setAnimation(Ref<VectorAnimation> animation);

  const VectorAnimationLoopMode& loopMode() const { return loopMode_; }
  /// Applies to the next play.
  void setLoopMode(VectorAnimationLoopMode mode) { loopMode_ = mode; }
  double animationSpeed() const { return animationSpeed_; }
  /// Keeps the frame shown; a play in progress goes on at the new speed.
  void setAnimationSpeed(double speed);

  /// Plays the whole animation in the loop mode, from the frame shown
  /// (from the start after a stop or a finished play).
  void play();
  /// Plays from one frame to the other in the mode (which becomes the
  /// view's loop mode).
  void playFromFrame(double fromFrame, double toFrame, VectorAnimationLoopMode mode);
  /// Holds the frame shown.
  void pause();
  /// Back to the first frame, not playing.
  void stop();

  /// Whether a play is under way now (a finite play ends by itself).
  bool isAnimationPlaying() const;
  /// The frame shown now; 0 without an animation.
  double currentFrame() const;
  /// The frame shown, drawn at the view's size in points (at least 1 × 1).
  std::vector<std::uint32_t> renderCurrentFrame() const;
  /// {"animation": {"frames", "frameRate", "duration"} (when there is one),
  ///  "currentFrame", "isPlaying", "loopMode", "speed"}.
  Ref<NSDictionary> hostDumpState() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VectorAnimationView>& d);

 private:
  /// Frames advanced along the play (0 at its start).
  double advancedAt(double now) const;
  /// The frame after `advanced` frames of the play.
  double frameAfter(double advanced) const;
  /// Frames a whole play advances; infinite for loop and autoReverse.
  double playLength() const;
  void holdFrame(double frame);

  Ref<VectorAnimation> animation_;
  VectorAnimationLoopMode loopMode_;
  double animationSpeed_ = 1;
  // The segment being played, and where the current play stands.
  double fromFrame_ = 0, toFrame_ = 0;
  bool playing_ = false;
  double startTime_ = 0;      // the clock when the play (re)started
  double startAdvanced_ = 0;  // frames advanced before that
  double shownFrame_ = 0;     // the frame held while not playing
  double heldAdvanced_ = 0;   // frames advanced when paused
  bool finished_ = true;      // the last play reached its end (or none began)
};
