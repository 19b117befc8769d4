/*
 * Implements the button's state maps and setters. Image assets, background image assets and
 * background colours are kept per state in three maps beside the UIButton. Setting an asset also
 * pushes its image to UIKit and reapplies the state's background colour. setBackgroundColorFor
 * paints that colour as a one-point background image only when the state has no asset of its own.
 * The normal-state methods forward to the per-state ones or straight to the UIButton.
 */
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

namespace {

// A state with no entry gives none; there is no fallback to another state.
template <class T> Ref<T> entryOf(const std::map<UIControlState, Ref<T>>& map, UIControlState state) {
  auto it = map.find(state);
  return it == map.end() ? nullptr : it->second;
}

/// Stores the value under the state; none removes the state's entry.
template <class T> void store(std::map<UIControlState, Ref<T>>& map, UIControlState state, const Ref<T>& value) {
  // The maps therefore never hold a none value, and a lookup cannot tell a cleared state from one
  // never set.
  if (value) map[state] = value;
  else map.erase(state);
}

}  // namespace

void VXButton::resetStateMaps() {
  imageAssetsDict_.clear();
  backgroundImageAssetsDict_.clear();
  backgroundColorsDict_.clear();
}

id VXButton::initWithFrame(const CGRect& frame) {
  resetStateMaps();
  return VXControl::initWithFrame(frame);
}

id VXButton::initWithView(const Ref<UIView>& view) {
  resetStateMaps();
  return VXControl::initWithView(view);
}

template class VXTypedView<VXButton, UIButton, VXControl>;

void VXButton::setContentMode(UIViewContentMode mode) {
  // When the button has no image view, only the base receives the mode.
  if (const Ref<UIImageView>& imageView = buttonView()->imageView()) imageView->setContentMode(mode);
  VXControl::setContentMode(mode);
}

// Per state ------------------------------------------------------------------

Ref<VXImageAsset> VXButton::imageAssetFor(UIControlState state) const { return entryOf(imageAssetsDict_, state); }

void VXButton::setImageAssetFor(const Ref<VXImageAsset>& asset, UIControlState state) {
  store(imageAssetsDict_, state, asset);
  Ref<UIButton> button = buttonView();
  button->setImageForState(asset ? asset->image() : nullptr, state);
  // The image view gets the model's current content mode, as setContentMode would give it.
  if (const Ref<UIImageView>& imageView = button->imageView()) imageView->setContentMode(contentMode());
  // Now that the state has an asset, this only re-stores the colour without painting it; with
  // asset none, it paints the colour again.
  setBackgroundColorFor(backgroundColorFor(state), state);
}

Ref<VXImageAsset> VXButton::backgroundImageAssetFor(UIControlState state) const {
  return entryOf(backgroundImageAssetsDict_, state);
}

void VXButton::setBackgroundImageAssetFor(const Ref<VXImageAsset>& asset, UIControlState state) {
  store(backgroundImageAssetsDict_, state, asset);
  buttonView()->setBackgroundImageForState(asset ? asset->image() : nullptr, state);
  // With the asset removed, the colour image comes back; with one set, the colour stays stored but
  // unpainted.
  setBackgroundColorFor(backgroundColorFor(state), state);
}

Ref<UIColor> VXButton::backgroundColorFor(UIControlState state) const { return entryOf(backgroundColorsDict_, state); }

void VXButton::setBackgroundColorFor(const Ref<UIColor>& color, UIControlState state) {
  // Runs before the store, so previous is still the old colour. Example: normal red, highlighted
  // none, disabled red, selected blue. Setting normal to green makes highlighted and disabled
  // green and leaves selected blue.
  if (state == UIControlStateNormal) {
    const Ref<UIColor> previous = backgroundColorFor(UIControlStateNormal);
    for (UIControlState other : {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected}) {
      const Ref<UIColor> own = backgroundColorFor(other);
      if (!own || UIColorVXFCore::isEqualToColor(*own, previous)) setBackgroundColorFor(color, other);
    }
  }
  store(backgroundColorsDict_, state, color);
  // A state with either asset keeps its colour in the map but does not paint it, so removing the
  // asset later repaints the colour.
  if (backgroundImageAssetFor(state) || imageAssetFor(state)) return;
  // UIKit stretches the one-point image over the whole button.
  buttonView()->setBackgroundImageForState(color ? UIImage::imageWithSize(CGSizeMake(1, 1), color, 1) : nullptr, state);
}

// The normal state -------------------------------------------------------------

std::optional<std::string> VXButton::getTitleForNormalState() const {
  return buttonView()->titleForState(UIControlStateNormal);
}

void VXButton::setTitleForNormalStateWithTitle(std::optional<std::string> title) {
  buttonView()->setTitleForState(std::move(title), UIControlStateNormal);
}

void VXButton::setImageAssetForNormalStateWithImageAsset(const Ref<VXImageAsset>& asset) {
  setImageAssetFor(asset, UIControlStateNormal);
}

void VXButton::setBackgroundImageAssetForNormalStateWithImageAsset(const Ref<VXImageAsset>& asset) {
  setBackgroundImageAssetFor(asset, UIControlStateNormal);
}

Ref<UIImage> VXButton::getImageForNormalState() const { return buttonView()->imageForState(UIControlStateNormal); }

void VXButton::setImageForNormalStateWithImage(Ref<UIImage> image) {
  buttonView()->setImageForState(std::move(image), UIControlStateNormal);
}

Ref<UIImage> VXButton::getBackgroundImageForNormalState() const {
  return buttonView()->backgroundImageForState(UIControlStateNormal);
}

void VXButton::setBackgroundImageForNormalStateWithImage(Ref<UIImage> image) {
  buttonView()->setBackgroundImageForState(std::move(image), UIControlStateNormal);
}

Ref<UIColor> VXButton::getTitleColorForNormalState() const {
  return buttonView()->titleColorForState(UIControlStateNormal);
}

void VXButton::setTitleColorForNormalStateWithColor(Ref<UIColor> color) {
  buttonView()->setTitleColorForState(std::move(color), UIControlStateNormal);
}

void VXButton::setBackgroundColorForNormalStateWithColor(const Ref<UIColor>& color) {
  setBackgroundColorFor(color, UIControlStateNormal);
}

// Described from the normal title as the UIButton holds it.
std::optional<std::string> VXButton::getCurrentValueDescription() const {
  return VXViewCurrentValueDescription::describe(getTitleForNormalState());
}
