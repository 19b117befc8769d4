/*
 * Implements a button whose title, title colour, image and background image are kept per control
 * state in a map, with each lookup falling back to the normal state. Every setter stores the
 * value, marks the intrinsic size stale and pushes the current state's values into the title label
 * and image view; a state change does the same through stateDidChange. The label and image view
 * are made in initWithFrame, so it must run before any setter or size query.
 */
#include "Platform/UIKit/UIButton.h"

#include <algorithm>
#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

namespace {

constexpr CGFloat kTitleFontSize = 15;

}  // namespace

void UIButton::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  // Both parts start with zero frames and are not added as subviews here.
  titleLabel_ = UIView::viewWithFrame<UILabel>(CGRectZero);
  titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  imageView_ = UIView::viewWithFrame<UIImageView>(CGRectZero);
  // Pushes the empty starting state, so the label already shows the white default colour.
  showCurrentState();
}

template <class T> T UIButton::valueForState(T StateValues::*member, UIControlState state) const {
  // Tries the asked state, then normal; asking for normal looks at it twice.
  for (UIControlState candidate : {state, UIControlStateNormal}) {
    auto it = states_.find(candidate);
    // A member counts as set only when truthy: a null Ref or an empty optional falls through to
    // normal, but an optional holding "" does not, so a title of "" set for highlighted hides the
    // normal title.
    if (it != states_.end() && it->second.*member) return it->second.*member;
  }
  // Set in neither: a default T, a null Ref or no title.
  return T();
}

template <class T> void UIButton::setValueForState(T StateValues::*member, T value, UIControlState state) {
  // operator[] makes the state's entry on the first set; setting none leaves an entry whose member
  // reads as unset.
  states_[state].*member = std::move(value);
  // Titles and images change the size, so every setter re-measures before showing the state.
  invalidateIntrinsicContentSize();
  showCurrentState();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
  return valueForState(&StateValues::title, state);
}

void UIButton::setTitleForState(std::optional<std::string> title, UIControlState state) {
  setValueForState(&StateValues::title, std::move(title), state);
}

Ref<UIColor> UIButton::titleColorForState(UIControlState state) const {
  Ref<UIColor> color = valueForState(&StateValues::titleColor, state);
  // White is applied only after both lookups have failed.
  return color ? color : UIColor::whiteColor();
}

void UIButton::setTitleColorForState(Ref<UIColor> color, UIControlState state) {
  setValueForState(&StateValues::titleColor, std::move(color), state);
}

Ref<UIImage> UIButton::imageForState(UIControlState state) const { return valueForState(&StateValues::image, state); }

void UIButton::setImageForState(Ref<UIImage> image, UIControlState state) {
  setValueForState(&StateValues::image, std::move(image), state);
}

Ref<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
  return valueForState(&StateValues::backgroundImage, state);
}

void UIButton::setBackgroundImageForState(Ref<UIImage> image, UIControlState state) {
  setValueForState(&StateValues::backgroundImage, std::move(image), state);
}

void UIButton::showCurrentState() {
  // Each part is refreshed from the current state, so a setter for another state changes nothing
  // visible.
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  imageView_->setImage(currentImage());
  setNeedsDisplay();
}

CGSize UIButton::intrinsicContentSize() const {
  CGSize title = titleLabel_->intrinsicContentSize();
  // Without an image both axes add zero, so a title-only button is its label's size rounded up.
  CGSize image = imageView_->image() ? imageView_->image()->size() : CGSizeZero;
  // For example, a 40.2×18 title and a 20×24 image give ceil(60.2) = 61 by 24.
  return {std::ceil(title.width + image.width), std::ceil(std::max(title.height, image.height))};
}

// Exposes the per-state accessors, the current values, the parts and the three flags under their
// selectors.
void UIButton::declareRuntimeFace(objc::ClassDeclaration<UIButton>& d) {
  using B = UIButton;
  d.method("titleForState:", &B::titleForState);
  d.method("setTitle:forState:", &B::setTitleForState);
  d.method("titleColorForState:", &B::titleColorForState);
  d.method("setTitleColor:forState:", &B::setTitleColorForState);
  d.method("imageForState:", &B::imageForState);
  d.method("setImage:forState:", &B::setImageForState);
  d.method("backgroundImageForState:", &B::backgroundImageForState);
  d.method("setBackgroundImage:forState:", &B::setBackgroundImageForState);
  d.method("currentTitle", &B::currentTitle);
  d.method("currentTitleColor", &B::currentTitleColor);
  d.method("currentImage", &B::currentImage);
  d.method("currentBackgroundImage", &B::currentBackgroundImage);
  d.method("titleLabel", &B::titleLabel);
  d.method("imageView", &B::imageView);
  d.property("showsTouchWhenHighlighted", &B::showsTouchWhenHighlighted, &B::setShowsTouchWhenHighlighted);
  d.property("adjustsImageWhenDisabled", &B::adjustsImageWhenDisabled, &B::setAdjustsImageWhenDisabled);
  d.property("adjustsImageWhenHighlighted", &B::adjustsImageWhenHighlighted, &B::setAdjustsImageWhenHighlighted);
}
