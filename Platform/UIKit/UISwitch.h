#pragma once
// An on/off switch. Its first subview is the track, which carries the
// switch's tap and pan recognisers: a person's tap toggles the switch only
// while the track still has them (toggleAsUser). A change by touch sends
// value-changed; setOn: sends nothing.
#include <vector>

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

class UIColor;
class UIImage;

/// The switch's track: the view its touches land on.
class UISwitchTrack : public UIView {
  VX_OBJECT(UISwitchTrack, UIView)
 public:
  std::vector<Ref<UIGestureRecognizer>> gestureRecognizers() const { return recognizers_.all(); }
  void addGestureRecognizer(const Ref<UIGestureRecognizer>& recognizer) { recognizers_.add(recognizer); }
  void removeGestureRecognizer(const Ref<UIGestureRecognizer>& recognizer) { recognizers_.remove(recognizer); }

  static void declareRuntimeFace(objc::ClassDeclaration<UISwitchTrack>& d);

 private:
  UIGestureRecognizers recognizers_;
};

class UISwitch : public UIControl {
  VX_OBJECT(UISwitch, UIControl)
 public:
  /// Off, the platform's colours (a tint, no on or thumb tint), a track
  /// with a tap and a pan recogniser.
  void initWithFrame(const CGRect& frame) override;

  bool isOn() const { return on_; }
  void setOn(bool on) { on_ = on; }
  void setOnAnimated(bool on, bool animated) { (void)animated, on_ = on; }

  /// Never none: setting none restores the platform's grey.
  const Ref<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(Ref<UIColor> color);
  const Ref<UIColor>& onTintColor() const { return onTintColor_; }
  void setOnTintColor(Ref<UIColor> color) { onTintColor_ = std::move(color); }
  const Ref<UIColor>& thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(Ref<UIColor> color) { thumbTintColor_ = std::move(color); }
  const Ref<UIImage>& onImage() const { return onImage_; }
  void setOnImage(Ref<UIImage> image) { onImage_ = std::move(image); }
  const Ref<UIImage>& offImage() const { return offImage_; }
  void setOffImage(Ref<UIImage> image) { offImage_ = std::move(image); }

  /// A person's tap: when the first subview still carries recognisers, the
  /// switch flips and sends value-changed. Answers whether it flipped.
  bool toggleAsUser();

  static void declareRuntimeFace(objc::ClassDeclaration<UISwitch>& d);

 private:
  bool on_ = false;
  Ref<UIColor> tintColor_;
  Ref<UIColor> onTintColor_;
  Ref<UIColor> thumbTintColor_;
  Ref<UIImage> onImage_;
  Ref<UIImage> offImage_;
};
