#pragma once
// The push button of an app description: the model of one UIButton. Per
// control state it carries a title, a title colour, a background colour,
// an image asset and a background image asset; for the whole button the
// title font and five flags. A tap fires its "On Click" event actions.
//
// Titles, title colours, the font and the flags live in the UIButton. The
// button keeps its own maps of image assets, background image assets and
// background colours per state (UIKit has no background colour per state:
// a colour is shown as a 1 x 1 background image of that colour). A
// background colour set for the normal state also becomes the colour of
// every other state that has none of its own or still has the previous
// normal colour.
//
// The shape every standard control follows (docs/core.md): the typed view of
// VXTypedView (buttonView, also answered to the runtime as "view"), the
// class's initialisers, an archive written back through the class's own
// described getters (VXButton+Archive.cpp) and its described methods
// (VXButton+Methods.cpp).
//
// Runtime: "VXButton", adopting "VXViewCurrentValueDescription".
#include <map>
#include <optional>
#include <string>

#include "Platform/UIKit/UIControl.h"
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIButton;
class UIColor;
class UIImage;
class VXImageAsset;

class VXButton;
extern template class VXTypedView<VXButton, UIButton, VXControl>;

class VXButton : public VXTypedView<VXButton, UIButton, VXControl> {
  VX_OBJECT(VXButton, VXControl)
 public:
  VXButton() = default;  // not initialised yet: use an initialiser

  // Each starts the three maps empty.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The control keys, then "titleFont", "isSelected",
  /// "showsTouchWhenHighlighted", "adjustsImageWhenDisabled",
  /// "adjustsImageWhenHighlighted", "isEnabled" and the state dictionaries
  /// "normalState", "highlightedState", "disabledState", "selectedState",
  /// applied in that order. An absent key or one of another form sets
  /// nothing; a title font without a font name is logged and skipped.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The control keys, the four state dictionaries (always; the other
  /// states keep only what differs from the normal state), "titleFont" and
  /// the five flags, each read back through the button's described getters.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIButton.
  Ref<UIButton> buttonView() const { return typedUIView(); }

  /// "On Click" (touch up inside).
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::touchUpInside()}; }

  /// Also given to the button's image view.
  void setContentMode(UIViewContentMode mode) override;

  // Per state, under the state's raw value (any number: the maps keep what
  // they are given). None of them falls back to the normal state.
  Ref<VXImageAsset> imageAssetFor(UIControlState state) const;
  /// Stores the asset, shows its image for the state, and applies the
  /// state's background colour again.
  void setImageAssetFor(const Ref<VXImageAsset>& asset, UIControlState state);
  Ref<VXImageAsset> backgroundImageAssetFor(UIControlState state) const;
  /// Stores the asset, makes its image the state's background image, and
  /// applies the state's background colour again.
  void setBackgroundImageAssetFor(const Ref<VXImageAsset>& asset, UIControlState state);
  Ref<UIColor> backgroundColorFor(UIControlState state) const;
  /// Stores the colour (normal: first passed on to the other states, see
  /// above) and paints it as the state's background image, unless the state
  /// has an image asset or a background image asset of its own.
  void setBackgroundColorFor(const Ref<UIColor>& color, UIControlState state);

  // The normal state's values.
  std::optional<std::string> getTitleForNormalState() const;
  void setTitleForNormalStateWithTitle(std::optional<std::string> title);
  Ref<VXImageAsset> getImageAssetForNormalState() const { return imageAssetFor(UIControlStateNormal); }
  void setImageAssetForNormalStateWithImageAsset(const Ref<VXImageAsset>& asset);
  Ref<VXImageAsset> getBackgroundImageAssetForNormalState() const {
    return backgroundImageAssetFor(UIControlStateNormal);
  }
  void setBackgroundImageAssetForNormalStateWithImageAsset(const Ref<VXImageAsset>& asset);
  /// The UIButton's image; one set this way is not archived.
  Ref<UIImage> getImageForNormalState() const;
  void setImageForNormalStateWithImage(Ref<UIImage> image);
  /// The UIButton's background image; one set this way is not archived.
  Ref<UIImage> getBackgroundImageForNormalState() const;
  void setBackgroundImageForNormalStateWithImage(Ref<UIImage> image);
  Ref<UIColor> getTitleColorForNormalState() const;
  void setTitleColorForNormalStateWithColor(Ref<UIColor> color);
  Ref<UIColor> getBackgroundColorForNormalState() const { return backgroundColorFor(UIControlStateNormal); }
  void setBackgroundColorForNormalStateWithColor(const Ref<UIColor>& color);

  /// The normal title without spaces and tabs at its ends; none when empty.
  std::optional<std::string> getCurrentValueDescription() const;

  /// Its selectors and its described methods: VXView's entries, then the
  /// button's own (VXButton+Methods.cpp).
  static void declareRuntimeFace(VXClassDeclaration<VXButton>& d);

 private:
  void resetStateMaps();

  std::map<UIControlState, Ref<VXImageAsset>> imageAssetsDict_;
  std::map<UIControlState, Ref<VXImageAsset>> backgroundImageAssetsDict_;
  std::map<UIControlState, Ref<UIColor>> backgroundColorsDict_;
};
