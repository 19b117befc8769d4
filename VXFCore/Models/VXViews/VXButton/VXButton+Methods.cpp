/*
 * Declares the button's runtime face: the typed view, the current-value-description protocol, and
 * the described methods that user functions call. Entries marked .on(kView) forward a UIButton
 * selector, and those on kTitleLabel forward to its title label. Entries made with d.method bind
 * VXButton's own member functions, so per-state image assets and background colours go through the
 * button's maps. Every per-state getter and setter is paired with a normal-state one that takes no
 * state and carries a display name.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"

void VXButton::declareRuntimeFace(VXClassDeclaration<VXButton>& d) {
  using B = VXButton;
  using A = VXMethodArgument;
  // Key paths from the model to the object that receives a forwarded selector.
  constexpr const char* kView = "view";
  constexpr const char* kTitleLabel = "view.titleLabel";
  ObjCClass* const text = NSString::staticClass();
  ObjCClass* const asset = VXImageAsset::staticClass();
  ObjCClass* const image = UIImage::staticClass();
  ObjCClass* const color = UIColor::staticClass();
  // nullable allows none of the class; named also allows none and gives the argument or result a
  // display name; a state is a not-null integer holding the raw UIControlState.
  auto nullable = [](ObjCClass* cls) { return A::nullableClassMethodArgument(cls); };
  auto named = [](ObjCClass* cls, const char* name) { return A::nullableClass(cls, name); };
  auto state = [] { return A::notNullInt(); };

  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  // The protocol is adopted and its selector bound to getCurrentValueDescription.
  d.adopts(VXViewCurrentValueDescription::protocol());
  d.method("getCurrentValueDescription", &B::getCurrentValueDescription);

  // The described methods: the view's, then the button's, in list order.
  d.listsSuperclassEntriesFirst();
  d.described("method_getIsEnabled", "isEnabled", {}, A::notNullBool()).on(kView);
  d.described("method_setIsEnabled", "setEnabled:", {A::notNullBool()}).on(kView);

  // Titles live only in the UIButton, so the per-state title entries forward straight to UIKit.
  d.described("method_getTitleForState", "titleForState:", {state()}, nullable(text)).on(kView);
  d.method("getTitleForNormalState", &B::getTitleForNormalState)
      .described("method_getTitleForNormalState", {}, named(text, "Title"))
      .displayed("Get Title For Normal State");
  d.described("method_setTitleForState", "setTitle:forState:", {nullable(text), state()}).on(kView);
  d.method("setTitleForNormalStateWithTitle:", &B::setTitleForNormalStateWithTitle)
      .described("method_setTitleForNormalState", {named(text, "Title")})
      .displayed("Set Title For Normal State");

  // UIKit keeps no assets, so these entries use the button's own map; the archive writer reads
  // method_getImageAssetForState back.
  d.method("imageAssetFor:", &B::imageAssetFor).described("method_getImageAssetForState", {state()}, nullable(asset));
  d.method("getImageAssetForNormalState", &B::getImageAssetForNormalState)
      .described("method_getImageAssetForNormalState", {}, named(asset, "Image Asset"))
      .displayed("Get Image Asset For Normal State");
  // Setting an asset also reapplies the state's background colour, so this can change what the
  // background shows.
  d.method("setImageAsset:for:", &B::setImageAssetFor)
      .described("method_setImageAssetForState", {nullable(asset), state()});
  d.method("setImageAssetForNormalStateWithImageAsset:", &B::setImageAssetForNormalStateWithImageAsset)
      .described("method_setImageAssetForNormalState", {named(asset, "Image Asset")})
      .displayed("Set Image Asset For Normal State");

  d.method("backgroundImageAssetFor:", &B::backgroundImageAssetFor)
      .described("method_getBackgroundImageAssetForState", {state()}, nullable(asset));
  d.method("getBackgroundImageAssetForNormalState", &B::getBackgroundImageAssetForNormalState)
      .described("method_getBackgroundImageAssetForNormalState", {}, named(asset, "Image Asset"))
      .displayed("Get Background Image Asset For Normal State");
  d.method("setBackgroundImageAsset:for:", &B::setBackgroundImageAssetFor)
      .described("method_setBackgroundImageAssetForState", {nullable(asset), state()});
  d.method("setBackgroundImageAssetForNormalStateWithImageAsset:",
           &B::setBackgroundImageAssetForNormalStateWithImageAsset)
      .described("method_setBackgroundImageAssetForNormalState", {named(asset, "Image Asset")})
      .displayed("Set Background Image Asset For Normal State");

  // These entries act on the UIButton's images directly, beside the asset maps; the archive writer
  // calls none of them.
  d.described("method_getImageForState", "imageForState:", {state()}, nullable(image)).on(kView);
  d.method("getImageForNormalState", &B::getImageForNormalState)
      .described("method_getImageForNormalState", {}, named(image, "Image"))
      .displayed("Get Image For Normal State");
  d.described("method_setImageForState", "setImage:forState:", {nullable(image), state()}).on(kView);
  d.method("setImageForNormalStateWithImage:", &B::setImageForNormalStateWithImage)
      .described("method_setImageForNormalState", {named(image, "Image")})
      .displayed("Set Image For Normal State");

  // A background image set here replaces the painted colour image, while the colour map entry
  // stays.
  d.described("method_getBackgroundImageForState", "backgroundImageForState:", {state()}, nullable(image)).on(kView);
  d.method("getBackgroundImageForNormalState", &B::getBackgroundImageForNormalState)
      .described("method_getBackgroundImageForNormalState", {}, named(image, "Image"))
      .displayed("Get Background Image For Normal State");
  d.described("method_setBackgroundImageForState", "setBackgroundImage:forState:", {nullable(image), state()})
      .on(kView);
  d.method("setBackgroundImageForNormalStateWithImage:", &B::setBackgroundImageForNormalStateWithImage)
      .described("method_setBackgroundImageForNormalState", {named(image, "Image")})
      .displayed("Set Background Image For Normal State");

  // Title colours forward to UIKit per state, as titles do.
  d.described("method_getTitleColorForState", "titleColorForState:", {state()}, nullable(color)).on(kView);
  d.method("getTitleColorForNormalState", &B::getTitleColorForNormalState)
      .described("method_getTitleColorForNormalState", {}, named(color, "Color"))
      .displayed("Get Title Color For Normal State");
  d.described("method_setTitleColorForState", "setTitleColor:forState:", {nullable(color), state()}).on(kView);
  d.method("setTitleColorForNormalStateWithColor:", &B::setTitleColorForNormalStateWithColor)
      .described("method_setTitleColorForNormalState", {named(color, "Color")})
      .displayed("Set Title Color For Normal State");

  // Setting goes through setBackgroundColorFor, so a new normal colour also spreads to states that
  // have none or still have the previous normal colour.
  d.method("backgroundColorFor:", &B::backgroundColorFor)
      .described("method_getBackgroundColorForState", {state()}, nullable(color));
  d.method("getBackgroundColorForNormalState", &B::getBackgroundColorForNormalState)
      .described("method_getBackgroundColorForNormalState", {}, named(color, "Color"))
      .displayed("Get Background Color For Normal State");
  d.method("setBackgroundColor:for:", &B::setBackgroundColorFor)
      .described("method_setBackgroundColorForState", {nullable(color), state()});
  d.method("setBackgroundColorForNormalStateWithColor:", &B::setBackgroundColorForNormalStateWithColor)
      .described("method_setBackgroundColorForNormalState", {named(color, "Color")})
      .displayed("Set Background Color For Normal State");

  // The font entries act on the title label, not on the button itself.
  d.described("method_getTitleFont", "font", {}, nullable(UIFont::staticClass())).on(kTitleLabel);
  d.described("method_setTitleFont", "setFont:", {nullable(UIFont::staticClass())}).on(kTitleLabel);
  // The flag getter names here match the Flag table in the archive code, which reads them back.
  d.described("method_getIsSelected", "isSelected", {}, A::notNullBool()).on(kView);
  d.described("method_setIsSelected", "setSelected:", {A::notNullBool()}).on(kView);
  d.described("method_getAdjustsImageWhenDisabled", "adjustsImageWhenDisabled", {}, A::notNullBool()).on(kView);
  d.described("method_setAdjustsImageWhenDisabled", "setAdjustsImageWhenDisabled:", {A::notNullBool()}).on(kView);
  d.described("method_getAdjustsImageWhenHighlighted", "adjustsImageWhenHighlighted", {}, A::notNullBool()).on(kView);
  d.described("method_setAdjustsImageWhenHighlighted", "setAdjustsImageWhenHighlighted:", {A::notNullBool()}).on(kView);
  // The archive reads this flag back; user functions are not offered it.
  d.described("method_getShowsTouchWhenHighlighted", "showsTouchWhenHighlighted", {}, A::notNullBool())
      .on(kView)
      .unlisted();
  d.described("method_setShowsTouchWhenHighlighted", "setShowsTouchWhenHighlighted:", {A::notNullBool()})
      .on(kView)
      .unlisted();
}
