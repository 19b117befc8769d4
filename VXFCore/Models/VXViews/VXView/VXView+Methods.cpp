/*
 * Declares a view's runtime face on a VXClassDeclaration: selectors bound to model methods and
 * properties, plus described methods. A described method ties a method name to a selector,
 * argument kinds and a result kind. Entries with kView or kLayer carry the key path "view" or
 * "view.layer", while those without one name selectors registered on the model itself. Listed
 * entries only give a name to a model method bound on the same line. The frame readers those
 * entries reach read the backing view's frame on every call.
 */
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace {

using A = VXMethodArgument;

// These are the key paths passed to on(): the backing view and its layer.
constexpr const char* kView = "view";
constexpr const char* kLayer = "view.layer";

// Builds a UIColor argument kind, nullable or not. Border colour uses the non-null kind, while
// background and shadow colours accept nil.
Ref<A> color(bool canBeNil) {
  return canBeNil ? A::nullableClassMethodArgument(UIColor::staticClass())
                  : A::notNullClassMethodArgument(UIColor::staticClass());
}

}  // namespace

void VXView::declareRuntimeFace(VXClassDeclaration<VXView>& d) {
  using V = VXView;
  // init stays bound, but VXView::init always stops fatally, naming the module-qualified class.
  d.method("init", &V::init);
  d.stops("init");  // a view is made with its frame or its view
  d.method("initWithView:", &V::initWithView);
  d.method("initWithFrame:", &V::initWithFrame);
  d.method("view", &V::view);
  // The underscored selectors reach the stored fields. set_view: goes through setStoredView, which
  // also empties subviews, the constraint list and the pins.
  d.property("_subviews", &V::storedSubviews);
  d.method("set_subviews:", &V::setStoredSubviews);
  d.method("_superview", &V::storedSuperview);
  d.method("set_superview:", &V::setStoredSuperview);
  d.method("_constraintsArray", &V::storedConstraintsArray);
  d.method("set_constraintsArray:", &V::setStoredConstraintsArray);
  d.method("_view", &V::storedView);
  d.method("set_view:", &V::setStoredView);
  d.property("visibleInCode", &V::visibleInCode, &V::setVisibleInCode);
  d.property("importedFrom", &V::importedFrom, &V::setImportedFrom);
  // These are the model's own interaction and content-mode accessors, which keep the model-side
  // value apart from the backing view's.
  d.method("isUserInteractionEnabled", &V::isUserInteractionEnabled);
  d.method("setUserInteractionEnabled:", &V::setUserInteractionEnabled);
  d.property("contentMode", &V::contentMode, &V::setContentMode);
  // The getter answers the root's indexer for any view in a tree, not the view's own.
  d.property("objectUniqueIdIndexer", &V::objectUniqueIdIndexer, &V::setObjectUniqueIdIndexer);

  d.method("addSubview:", &V::addSubview);
  d.method("insertSubview:atIndex:", &V::insertSubviewAt);
  d.method("moveSubview:toIndex:", &V::moveSubviewTo);
  d.method("removeFromSuperview", &V::removeFromSuperview);
  d.method("removeSubviewAtIndex:", &V::removeSubviewAt);
  d.method("supportsAddSubview", &V::supportsAddSubview);
  d.method("findSubviewWithUniqueId:", &V::findSubviewWithUniqueId);
  d.method("subviews", &V::subviews);
  d.method("getSubviewAtIndex:", &V::getSubviewAtIndex);
  d.method("superview", &V::superview);
  d.method("rootSuperviewOf:", &V::rootSuperviewOf);

  d.property("constraintsArray", &V::constraintsArray, &V::setConstraintsArray);
  d.method("addConstraint:", &V::addConstraint);
  d.method("removeConstraint:", &V::removeConstraint);
  d.method("constraintsArrayOfView", &V::constraintsArrayOfView);
  d.property("constraintsMode", &V::constraintsMode, &V::setConstraintsMode);
  d.method("applyAllConstraints", &V::applyAllConstraints);
  d.method("applyAllConstraintsForEditWithScreenContainerView:", &V::applyAllConstraintsForEdit);
  d.method("getPinConstraintFor:", &V::getPinConstraintFor);
  d.method("recalculateConstantsOfPinConstraints", &V::recalculateConstantsOfPinConstraints);
  d.method("updateConstantOfPinConstraintWithAttribute:newValue:", &V::updateConstantOfPinConstraint);
  d.method("enableDefaultPinConstraints", &V::enableDefaultPinConstraints);
  d.method("defaultEnabledPinConstraintsArray", &V::defaultEnabledPinConstraintsArray);

  // The described methods, in list order.
  d.described("method_getAlpha", "alpha", {}, A::notNullFloat()).on(kView);
  d.described("method_getHidden", "isHidden", {}, A::notNullBool()).on(kView);
  d.described("method_getTag", "tag", {}, A::notNullInt()).on(kView);
  // With no key path, these two pairs reach the model selectors above. The model therefore keeps
  // the requested flag even while the UIView is held disabled outside a running application.
  d.described("method_getUserInteractionEnabled", "isUserInteractionEnabled", {}, A::notNullBool());
  d.described("method_getBackgroundColor", "backgroundColor", {}, color(true)).on(kView);
  d.described("method_getContentMode", "contentMode", {}, A::notNullInt());
  d.described("method_setAlpha", "setAlpha:", {A::notNullFloat()}).on(kView);
  d.described("method_setHidden", "setHidden:", {A::notNullBool()}).on(kView);
  d.described("method_setTag", "setTag:", {A::notNullInt()}).on(kView);
  d.described("method_setUserInteractionEnabled", "setUserInteractionEnabled:", {A::notNullBool()});
  d.described("method_setBackgroundColor", "setBackgroundColor:", {color(true)}).on(kView);
  d.described("method_setContentMode", "setContentMode:", {A::notNullInt()});
  d.described("method_setEndEditing", "endEditing:", {A::notNullBool()}).on(kView);
  d.described("method_getMasksToBounds", "masksToBounds", {}, A::notNullBool()).on(kLayer);
  d.described("method_getBorderWidth", "borderWidth", {}, A::notNullFloat()).on(kLayer);
  d.method("getBorderColor", &V::getBorderColor).described("method_getBorderColor", {}, color(false));
  d.described("method_getCornerRadius", "cornerRadius", {}, A::notNullFloat()).on(kLayer);
  d.described("method_setMasksToBounds", "setMasksToBounds:", {A::notNullBool()}).on(kLayer);
  d.described("method_setBorderWidth", "setBorderWidth:", {A::notNullFloat()}).on(kLayer);
  d.method("setBorderColor:", &V::setBorderColor).described("method_setBorderColor", {color(false)});
  d.described("method_setCornerRadius", "setCornerRadius:", {A::notNullFloat()}).on(kLayer);
  d.method("getShadowUIColor", &V::getShadowUIColor).described("method_getShadowColor", {}, color(true));
  // Shadow radius goes through the model's accessors, which double and halve the layer's value,
  // rather than reading the layer directly.
  d.method("getShadowRadius", &V::getShadowRadius).listed("method_getShadowRadius");
  d.described("method_getShadowOpacity", "shadowOpacity", {}, A::notNullFloat()).on(kLayer);
  // Offsets are split into width and height entries, and each setter keeps the other component.
  d.method("getShadowOffsetWidth", &V::getShadowOffsetWidth).listed("method_getShadowOffsetWidth");
  d.method("getShadowOffsetHeight", &V::getShadowOffsetHeight).listed("method_getShadowOffsetHeight");
  d.method("setShadowUIColor:", &V::setShadowUIColor).described("method_setShadowColor", {color(true)});
  d.method("setShadowRadius:", &V::setShadowRadius).listed("method_setShadowRadius");
  d.described("method_setShadowOpacity", "setShadowOpacity:", {A::notNullFloat()}).on(kLayer);
  d.method("setShadowOffsetWidth:", &V::setShadowOffsetWidth).listed("method_setShadowOffsetWidth");
  d.method("setShadowOffsetHeight:", &V::setShadowOffsetHeight).listed("method_setShadowOffsetHeight");
  // Frame readers go through the model. The size comes back as a new VXSize, and the four listed
  // readers return float.
  d.method("getFrameSize", &V::getFrameSize)
      .described("method_getFrameSize", {}, A::notNullClassMethodArgument(VXSize::staticClass()));
  d.method("getFrameHeight", &V::getFrameHeight).listed("method_getFrameHeight");
  d.method("getFrameWidth", &V::getFrameWidth).listed("method_getFrameWidth");
  d.method("getFrameX", &V::getFrameX).listed("method_getFrameX");
  d.method("getFrameY", &V::getFrameY).listed("method_getFrameY");
  d.described("method_getUIView", "view", {}, A::nullableClassMethodArgument(UIView::staticClass()));
  // This is the model's own removeFromSuperview, which also moves the tree's rules.
  d.described("method_removeFromSuperview", "removeFromSuperview");
  // Answered by their builders, but listed by no view class.
  d.described("method_getVisibleInCode", "visibleInCode", {}, A::notNullBool()).unlisted();
  d.described("method_setVisibleInCode", "setVisibleInCode:", {A::notNullBool()}).unlisted();
  d.described("method_addSubview", "addSubview:", {A::notNullClassMethodArgument(VXView::staticClass())}).unlisted();
  d.described("method_removeSubviewAtIndex", "removeSubviewAtIndex:", {A::notNullInt()}).unlisted();
  d.described("method_getSubviewAtIndex", "getSubviewAtIndex:", {A::notNullInt()},
              A::notNullClassMethodArgument(VXView::staticClass()))
      .unlisted();
  d.described("method_getSuperview", "superview", {}, A::notNullClassMethodArgument(VXView::staticClass())).unlisted();
}

// Model operations --------------------------------------------------------

Ref<VXSize> VXView::getFrameSize() const {
  // Reads the backing view's frame at call time and wraps its width and height in a freshly made
  // VXSize.
  CGRect frame = view()->frame();
  return std::make_shared<VXSize>(CGRectGetWidth(frame), CGRectGetHeight(frame));
}

// Height and width go through getFrameSize, so each call builds a VXSize. All four readers narrow
// CGFloat to float.
float VXView::getFrameHeight() const { return static_cast<float>(getFrameSize()->height()); }
float VXView::getFrameWidth() const { return static_cast<float>(getFrameSize()->width()); }
float VXView::getFrameX() const { return static_cast<float>(view()->frame().origin.x); }
float VXView::getFrameY() const { return static_cast<float>(view()->frame().origin.y); }
