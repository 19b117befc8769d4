#pragma once
// The model of a vector-animation view: it loads an animation into its
// player view (VectorAnimationView), from a URL or, without one, the
// library's default animation, and archives and offers the player's loop
// mode, repeat count and speed.
//
// Storing the URL loads: no URL shows frame 160 of the default animation;
// the URL already set does nothing; another URL loads in the background
// through the player's shared cache, and once loaded the animation is shown
// and, while the current application runs, played in the loop mode. A load
// that completes after the view is gone, or after another URL (or none) was
// stored, is dropped.
//
// Runtime: "VXFPlugins.VXLottieAnimationView"; its face is declared in
// VXLottieAnimationView+Methods.cpp and listed in docs/runtime-faces.md,
// the archive ("url", "loopMode", "repeatTimes", "animationSpeed") in
// VXLottieAnimationView+Archive.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/VectorAnimation/VectorAnimationView.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNumber;
class NSURL;

class VXLottieAnimationView;
extern template class VXTypedView<VXLottieAnimationView, VectorAnimationView, VXView, VXEmptyUIView::typed>;

class VXLottieAnimationView
    : public VXTypedView<VXLottieAnimationView, VectorAnimationView, VXView, VXEmptyUIView::typed> {
  VX_OBJECT_NAMED(VXLottieAnimationView, VXView, "VXFPlugins.VXLottieAnimationView")
 public:
  /// The frame of the default animation shown without a URL.
  static constexpr double kDefaultAnimationFrame = 160;

  /// "playOnce", "loop", "autoReverse", "repeat", "repeatBackwards" (the
  /// count is not part of the text).
  static const char* archivableValue(const VectorAnimationLoopMode& mode);
  /// The first mode whose text matches (repeats with a count of 0); none.
  static std::optional<VectorAnimationLoopMode> loopModeFromArchivableValue(std::string_view text);

  VXLottieAnimationView() = default;  // not initialised yet: use an initialiser

  // Each starts without a URL (nothing is loaded).
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The view keys, then "url" (absent or not a text: none, which shows the
  /// default animation), "loopMode" (required, a text), "repeatTimes" (when
  /// a number) and "animationSpeed" (required, a number), each through its
  /// described setter.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys and the four keys from the described getters; a key
  /// whose getter answers none is left out.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a VectorAnimationView.
  Ref<VectorAnimationView> animationView() const { return typedUIView(); }

  const Ref<NSURL>& url() const { return url_; }
  /// Stores the URL and loads (see above).
  void setUrl(const Ref<NSURL>& url);
  std::optional<std::string> getUrlAbsoluteString() const;
  /// None, and text that is no URL, store none.
  void setURLFromAbsoluteString(const std::optional<std::string>& text);

  std::string getLoopModeArchivableValue() const;
  /// A text that names no mode gives play once.
  void setLoopMode(const std::string& text);
  /// The count of a repeating mode; none for the others.
  Ref<NSNumber> getLoopModeRepeatTime() const;
  /// A repeating mode keeps its kind with the new count; the others become
  /// repeat with it. None changes nothing.
  void setLoopModeRepeatTime(const Ref<NSNumber>& count);
  Ref<NSNumber> getAnimationSpeed() const;
  /// None, and a number that is not finite, change nothing.
  void setAnimationSpeed(const Ref<NSNumber>& speed);
  bool isAnimationPlaying() const;
  void play();
  void pause();
  void stop();

  static void declareRuntimeFace(VXClassDeclaration<VXLottieAnimationView>& d);

 private:
  /// Runs the load rule for a URL stored over `previous`.
  void loadAfterStoring(const Ref<NSURL>& previous);
  void showDefaultAnimation();

  Ref<NSURL> url_;
};
