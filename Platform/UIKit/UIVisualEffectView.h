#pragma once
// A view that shows a visual effect over what lies behind it. Only the blur
// exists; nothing is drawn, so the effect is kept for the host and tests.
#include "Platform/UIKit/UIView.h"

class UIVisualEffect : public NSObject {
  VX_OBJECT(UIVisualEffect, NSObject)
};

/// The platform's blur styles, as raw values (4 is the regular blur).
enum UIBlurEffectStyle : NSInteger {
  UIBlurEffectStyleExtraLight = 0,
  UIBlurEffectStyleLight = 1,
  UIBlurEffectStyleDark = 2,
  UIBlurEffectStyleRegular = 4,
  UIBlurEffectStyleProminent = 5,
};

class UIBlurEffect : public UIVisualEffect {
  VX_OBJECT(UIBlurEffect, UIVisualEffect)
 public:
  UIBlurEffect() = default;
  explicit UIBlurEffect(NSInteger style) : style_(style) {}
  static Ref<UIBlurEffect> effectWithStyle(NSInteger style) { return std::make_shared<UIBlurEffect>(style); }
  NSInteger style() const { return style_; }

  static void declareRuntimeFace(objc::ClassDeclaration<UIBlurEffect>& d);

 private:
  NSInteger style_ = UIBlurEffectStyleRegular;
};

class UIVisualEffectView : public UIView {
  VX_OBJECT(UIVisualEffectView, UIView)
 public:
  /// A view with the effect, made with a zero frame.
  static Ref<UIVisualEffectView> viewWithEffect(Ref<UIVisualEffect> effect);

  const Ref<UIVisualEffect>& effect() const { return effect_; }
  void setEffect(Ref<UIVisualEffect> effect) { effect_ = std::move(effect); }

  static void declareRuntimeFace(objc::ClassDeclaration<UIVisualEffectView>& d);

 private:
  Ref<UIVisualEffect> effect_;
};
