#pragma once
// A push button of the custom type: per control state a title, a title
// colour, an image and a background image. A state without a value of its
// own shows the normal state's (and the title colour falls back to white).
// The button shows its current state's values in its title label and image
// view; both are parts of the button, not among its subviews, so the host
// reads the title from the button itself (currentTitle).
#include <map>
#include <optional>
#include <string>

#include "Platform/UIKit/UIControl.h"

class UIColor;
class UIImage;
class UIImageView;
class UILabel;

class UIButton : public UIControl {
  VX_OBJECT(UIButton, UIControl)
 public:
  /// No titles or images; titles white in the 15-point system font.
  void initWithFrame(const CGRect& frame) override;

  // Per state: the state's own value, else the normal state's. Setting none
  // removes the state's own value.
  std::optional<std::string> titleForState(UIControlState state) const;
  void setTitleForState(std::optional<std::string> title, UIControlState state);
  /// White when neither the state nor the normal state has a colour.
  Ref<UIColor> titleColorForState(UIControlState state) const;
  void setTitleColorForState(Ref<UIColor> color, UIControlState state);
  Ref<UIImage> imageForState(UIControlState state) const;
  void setImageForState(Ref<UIImage> image, UIControlState state);
  Ref<UIImage> backgroundImageForState(UIControlState state) const;
  void setBackgroundImageForState(Ref<UIImage> image, UIControlState state);

  // The values of the current state (see UIControl::state).
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Ref<UIColor> currentTitleColor() const { return titleColorForState(state()); }
  Ref<UIImage> currentImage() const { return imageForState(state()); }
  Ref<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

  /// Shows the current title in the current title colour; its font is the
  /// button's title font.
  const Ref<UILabel>& titleLabel() const { return titleLabel_; }
  /// Shows the current image.
  const Ref<UIImageView>& imageView() const { return imageView_; }

  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }
  bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool adjusts) { adjustsImageWhenDisabled_ = adjusts; }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

  /// The image beside the title: widths added, the greater height, rounded
  /// up to whole points.
  CGSize intrinsicContentSize() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIButton>& d);

 protected:
  void stateDidChange() override { showCurrentState(); }

 private:
  struct StateValues {
    std::optional<std::string> title;
    Ref<UIColor> titleColor;
    Ref<UIImage> image;
    Ref<UIImage> backgroundImage;
  };
  /// The state's own value of the member, else the normal state's.
  template <class T> T valueForState(T StateValues::*member, UIControlState state) const;
  template <class T> void setValueForState(T StateValues::*member, T value, UIControlState state);
  void showCurrentState();

  std::map<UIControlState, StateValues> states_;
  Ref<UILabel> titleLabel_;
  Ref<UIImageView> imageView_;
  bool showsTouchWhenHighlighted_ = false;
  bool adjustsImageWhenDisabled_ = true;
  bool adjustsImageWhenHighlighted_ = true;
};
