/*
 * Registers the runtime faces of VXView, VXLayoutConstraint and VXPinConstraint by attaching C++
 * lambdas and member pointers as selectors and properties. Small helpers convert between C++
 * values and runtime objects. Optional strings and lists become nullable NSString and NSArray
 * objects, and raw integers become enums through FromRawValue and unwrap. registerVXViewClasses
 * runs everything once. It first adds the methods to the three classes, then registers them
 * together with objc::registerClasses, then registers the other view classes, touches the three
 * protocols and registers the refresh delegate.
 */
#include "Models/VXViews/VXViewsRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSString.h"
#include "Helpers/ClassObjects/RuntimeLists.h"
#include "Helpers/Unwrap/Unwrap.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "Models/VXViews/VXControl/VXControl.h"
#include "Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "Models/VXViews/VXTappableView/VXTappableView.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"
#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIView.h"

namespace {

Ref<NSString> textObject(const std::optional<std::string>& text) {
  // Absent text maps to a null object; present text is copied as UTF-8.
  return text ? NSString::stringWithUTF8String(*text) : nullptr;
}

std::optional<std::string> optionalText(const Ref<NSString>& text) {
  // The inverse of textObject: a null object becomes nullopt rather than an empty string.
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

template <class T> Ref<NSArray> optionalArray(const std::optional<std::vector<Ref<T>>>& objects) {
  // Absent maps to null, while a present list, even an empty one, is built by objectArray. Getters
  // can therefore tell "no list" from "empty list".
  return objects ? objectArray(*objects) : nullptr;
}

template <class T> std::optional<std::vector<Ref<T>>> optionalElementsOf(const Ref<NSArray>& list, const char* selector) {
  // A null array becomes nullopt. Otherwise the elements are read by elementsOf, which is also
  // given the selector of the setter that received the list.
  if (!list) return std::nullopt;
  return elementsOf<T>(list, selector);
}

// Every selector that takes a layout attribute decodes it this way, through
// VXLayoutAttributeFromRawValue and unwrap.
VXLayoutAttribute attributeArgument(NSInteger raw) { return unwrap(VXLayoutAttributeFromRawValue(raw)); }

// Adds the described-method interface and the frame, border and shadow accessors to the VXView
// class.
void registerViewMethods(ObjCClass* c) {
  using V = VXView;
  // The lambda receives the class that was asked, which may be a subclass of c, and passes it on
  // to availableMethods.
  AvailableMethodsProtocol::adopt(c, [](ObjCClass* asked) { return V::availableMethods(asked); });
  // Each entry pairs a described-method selector with a static builder that takes the class it
  // describes.
  static constexpr std::pair<const char*, Ref<VXMethod> (*)(ObjCClass*)> builders[] = {
      {"method_getAlpha", &V::method_getAlpha},
      {"method_getHidden", &V::method_getHidden},
      {"method_getTag", &V::method_getTag},
      {"method_getUserInteractionEnabled", &V::method_getUserInteractionEnabled},
      {"method_getBackgroundColor", &V::method_getBackgroundColor},
      {"method_getContentMode", &V::method_getContentMode},
      {"method_setAlpha", &V::method_setAlpha},
      {"method_setHidden", &V::method_setHidden},
      {"method_setTag", &V::method_setTag},
      {"method_setUserInteractionEnabled", &V::method_setUserInteractionEnabled},
      {"method_setBackgroundColor", &V::method_setBackgroundColor},
      {"method_setContentMode", &V::method_setContentMode},
      {"method_setEndEditing", &V::method_setEndEditing},
      {"method_getMasksToBounds", &V::method_getMasksToBounds},
      {"method_getBorderWidth", &V::method_getBorderWidth},
      {"method_getBorderColor", &V::method_getBorderColor},
      {"method_getCornerRadius", &V::method_getCornerRadius},
      {"method_setMasksToBounds", &V::method_setMasksToBounds},
      {"method_setBorderWidth", &V::method_setBorderWidth},
      {"method_setBorderColor", &V::method_setBorderColor},
      {"method_setCornerRadius", &V::method_setCornerRadius},
      {"method_getShadowColor", &V::method_getShadowColor},
      {"method_getShadowRadius", &V::method_getShadowRadius},
      {"method_getShadowOpacity", &V::method_getShadowOpacity},
      {"method_getShadowOffsetWidth", &V::method_getShadowOffsetWidth},
      {"method_getShadowOffsetHeight", &V::method_getShadowOffsetHeight},
      {"method_setShadowColor", &V::method_setShadowColor},
      {"method_setShadowRadius", &V::method_setShadowRadius},
      {"method_setShadowOpacity", &V::method_setShadowOpacity},
      {"method_setShadowOffsetWidth", &V::method_setShadowOffsetWidth},
      {"method_setShadowOffsetHeight", &V::method_setShadowOffsetHeight},
      {"method_getFrameSize", &V::method_getFrameSize},
      {"method_getFrameHeight", &V::method_getFrameHeight},
      {"method_getFrameWidth", &V::method_getFrameWidth},
      {"method_getFrameX", &V::method_getFrameX},
      {"method_getFrameY", &V::method_getFrameY},
      {"method_getUIView", &V::method_getUIView},
      {"method_removeFromSuperview", &V::method_removeFromSuperview},
      {"method_getVisibleInCode", &V::method_getVisibleInCode},
      {"method_setVisibleInCode", &V::method_setVisibleInCode},
      {"method_addSubview", &V::method_addSubview},
      {"method_removeSubviewAtIndex", &V::method_removeSubviewAtIndex},
      {"method_getSubviewAtIndex", &V::method_getSubviewAtIndex},
      {"method_getSuperview", &V::method_getSuperview},
  };
  // Registered in table order.
  for (const auto& [selector, builder] : builders) AvailableMethodsProtocol::addMethodBuilder(c, selector, builder);

  // Frame getters take no arguments and answer VXView's values directly.
  c->addInstanceMethod("getFrameSize", +[](V* self) { return self->getFrameSize(); });
  c->addInstanceMethod("getFrameHeight", &V::getFrameHeight);
  c->addInstanceMethod("getFrameWidth", &V::getFrameWidth);
  c->addInstanceMethod("getFrameX", &V::getFrameX);
  c->addInstanceMethod("getFrameY", &V::getFrameY);
  c->addInstanceMethod("getBorderColor", &V::getBorderColor);
  // The setter receives the colour as a runtime reference and hands it to the C++ setter.
  c->addInstanceMethod("setBorderColor:", +[](V* self, Ref<UIColor> color) { self->setBorderColor(color); });
  c->addInstanceMethod("getShadowUIColor", &V::getShadowUIColor);
  c->addInstanceMethod("setShadowUIColor:", +[](V* self, Ref<UIColor> color) { self->setShadowUIColor(color); });
  // Shadow radius and offsets are bound straight to member pointers in getter and setter pairs.
  c->addInstanceMethod("getShadowRadius", &V::getShadowRadius);
  c->addInstanceMethod("setShadowRadius:", &V::setShadowRadius);
  c->addInstanceMethod("getShadowOffsetWidth", &V::getShadowOffsetWidth);
  c->addInstanceMethod("setShadowOffsetWidth:", &V::setShadowOffsetWidth);
  c->addInstanceMethod("getShadowOffsetHeight", &V::getShadowOffsetHeight);
  c->addInstanceMethod("setShadowOffsetHeight:", &V::setShadowOffsetHeight);
}

// Adds VXView's initialisers, storage, hierarchy, constraint and pin-constraint selectors, and
// then the shared view methods.
void registerView() {
  using V = VXView;
  ObjCClass* c = V::staticClass();
  // Forwards to the C++ initialisers and returns whatever they answer.
  c->addInstanceMethod("init", +[](V* self) { return self->init(); });
  c->addInstanceMethod("initWithView:", +[](V* self, Ref<UIView> view) { return self->initWithView(view); });
  c->addInstanceMethod("view", +[](V* self) { return self->view(); });
  // Exposes the stored optional list, so an unset list reads as null. By contrast, "subviews"
  // below always builds an array.
  c->addInstanceMethod("_subviews", +[](V* self) { return optionalArray(self->storedSubviews()); });
  c->addInstanceMethod("set_subviews:", +[](V* self, Ref<NSArray> list) {
    // A null array stores nullopt, which clears the stored list rather than setting it to empty.
    self->setStoredSubviews(optionalElementsOf<VXView>(list, "set_subviews:"));
  });
  // Raw stored superview, read and written without the hierarchy bookkeeping of addSubview: or
  // removeFromSuperview.
  c->addInstanceMethod("_superview", +[](V* self) { return self->storedSuperview(); });
  c->addInstanceMethod("set_superview:", +[](V* self, Ref<VXView> view) { self->setStoredSuperview(view); });
  // Same optional mapping as "_subviews", applied to the stored constraints.
  c->addInstanceMethod("_constraintsArray", +[](V* self) { return optionalArray(self->storedConstraintsArray()); });
  c->addInstanceMethod("set_constraintsArray:", +[](V* self, Ref<NSArray> list) {
    self->setStoredConstraintsArray(optionalElementsOf<VXLayoutConstraint>(list, "set_constraintsArray:"));
  });
  // Raw stored UIView, separate from the "view" selector above.
  c->addInstanceMethod("_view", +[](V* self) { return self->storedView(); });
  c->addInstanceMethod("set_view:", +[](V* self, Ref<UIView> view) { self->setStoredView(view); });
  // visibleInCode is bound directly through member pointers.
  c->addProperty("visibleInCode", &V::visibleInCode, &V::setVisibleInCode);
  // The enum is exposed as its integer. The setter converts back through
  // VXViewImportedFromFromRawValue and unwrap.
  c->addProperty(
      "importedFrom", +[](V* self) { return static_cast<NSInteger>(self->importedFrom()); },
      +[](V* self, NSInteger raw) { self->setImportedFrom(unwrap(VXViewImportedFromFromRawValue(raw))); });
  // Exposed as two methods rather than a property, under UIKit's getter and setter names.
  c->addInstanceMethod("isUserInteractionEnabled", +[](V* self) { return self->isUserInteractionEnabled(); });
  c->addInstanceMethod("setUserInteractionEnabled:", +[](V* self, bool on) { self->setUserInteractionEnabled(on); });
  // Converted with static_cast in both directions rather than through a raw-value conversion.
  c->addProperty(
      "contentMode", +[](V* self) { return static_cast<NSInteger>(self->contentMode()); },
      +[](V* self, NSInteger mode) { self->setContentMode(static_cast<UIViewContentMode>(mode)); });
  // The view's unique-id indexer, read and replaced as a runtime object.
  c->addProperty(
      "objectUniqueIdIndexer", +[](V* self) { return self->objectUniqueIdIndexer(); },
      +[](V* self, Ref<ObjectUniqueIdIndexer> indexer) { self->setObjectUniqueIdIndexer(indexer); });

  c->addInstanceMethod("addSubview:", +[](V* self, Ref<VXView> view) { self->addSubview(view); });
  // The runtime's NSInteger index is passed to insertSubviewAt as it is.
  c->addInstanceMethod("insertSubview:atIndex:",
                       +[](V* self, Ref<VXView> view, NSInteger index) { self->insertSubviewAt(view, index); });
  // Moves an existing subview to a new index through moveSubviewTo.
  c->addInstanceMethod("moveSubview:toIndex:",
                       +[](V* self, Ref<VXView> view, NSInteger index) { self->moveSubviewTo(view, index); });
  c->addInstanceMethod("removeFromSuperview", +[](V* self) { self->removeFromSuperview(); });
  // Removes by index through removeSubviewAt.
  c->addInstanceMethod("removeSubviewAtIndex:", +[](V* self, NSInteger index) { self->removeSubviewAt(index); });
  c->addInstanceMethod("supportsAddSubview", +[](V* self) { return self->supportsAddSubview(); });
  // The unique id arrives as a std::string.
  c->addInstanceMethod("findSubviewWithUniqueId:",
                       +[](V* self, std::string uniqueId) { return self->findSubviewWithUniqueId(uniqueId); });
  // Always answers an array built from subviews(), never null.
  c->addInstanceMethod("subviews", +[](V* self) { return objectArray(self->subviews()); });
  c->addInstanceMethod("getSubviewAtIndex:", +[](V* self, NSInteger index) { return self->getSubviewAtIndex(index); });
  c->addInstanceMethod("superview", +[](V* self) { return self->superview(); });
  // Answers rootSuperviewOf for the view it is given.
  c->addInstanceMethod("rootSuperviewOf:", +[](V* self, Ref<VXView> view) { return self->rootSuperviewOf(view); });

  // Unlike "set_constraintsArray:", a null array here stores an empty Constraints list rather than
  // nullopt.
  c->addProperty(
      "constraintsArray", +[](V* self) { return objectArray(self->constraintsArray()); },
      +[](V* self, Ref<NSArray> list) {
        self->setConstraintsArray(list ? elementsOf<VXLayoutConstraint>(list, "setConstraintsArray:")
                                       : VXView::Constraints());
      });
  // Adds or removes one constraint through VXView's own methods.
  c->addInstanceMethod("addConstraint:", +[](V* self, Ref<VXLayoutConstraint> constraint) {
    self->addConstraint(constraint);
  });
  c->addInstanceMethod("removeConstraint:", +[](V* self, Ref<VXLayoutConstraint> constraint) {
    self->removeConstraint(constraint);
  });
  // Answers an array built from constraintsArrayOfView.
  c->addInstanceMethod("constraintsArrayOfView", +[](V* self) { return objectArray(self->constraintsArrayOfView()); });
  // Same raw-value decoding as importedFrom, using VXViewConstraintsModeFromRawValue.
  c->addProperty(
      "constraintsMode", +[](V* self) { return static_cast<NSInteger>(self->constraintsMode()); },
      +[](V* self, NSInteger raw) { self->setConstraintsMode(unwrap(VXViewConstraintsModeFromRawValue(raw))); });
  // Applies all constraints; the variant below does so for editing within a screen container view.
  c->addInstanceMethod("applyAllConstraints", +[](V* self) { self->applyAllConstraints(); });
  c->addInstanceMethod("applyAllConstraintsForEditWithScreenContainerView:",
                       +[](V* self, Ref<UIView> container) { self->applyAllConstraintsForEdit(container); });

  // The raw attribute is decoded by attributeArgument before the pin constraint is looked up.
  c->addInstanceMethod("getPinConstraintFor:",
                       +[](V* self, NSInteger raw) { return self->getPinConstraintFor(attributeArgument(raw)); });
  // Recalculates the constants of the pin constraints with no arguments.
  c->addInstanceMethod("recalculateConstantsOfPinConstraints",
                       +[](V* self) { self->recalculateConstantsOfPinConstraints(); });
  // The attribute is decoded first, and then the double is passed as the constraint's new
  // constant.
  c->addInstanceMethod("updateConstantOfPinConstraintWithAttribute:newValue:", +[](V* self, NSInteger raw, double value) {
    self->updateConstantOfPinConstraint(attributeArgument(raw), value);
  });
  // Turns on the default pin constraints.
  c->addInstanceMethod("enableDefaultPinConstraints", +[](V* self) { self->enableDefaultPinConstraints(); });
  // Wraps the default-enabled pin constraints in an array.
  c->addInstanceMethod("defaultEnabledPinConstraintsArray",
                       +[](V* self) { return objectArray(self->defaultEnabledPinConstraintsArray()); });
  // Runs after the view's own selectors so that all of VXView's methods are on c before class
  // registration.
  registerViewMethods(c);
}

// Adds VXLayoutConstraint's initialisers, JSON coding, properties, description helpers, equality,
// copying and protocol conformances.
void registerLayoutConstraint() {
  using C = VXLayoutConstraint;
  ObjCClass* c = C::staticClass();
  // The plain initialiser always stops the process. The message names the receiver's runtime
  // class.
  c->addInstanceMethod("init", +[](C* self) -> id {
    fatalError("Use of unimplemented initializer 'init()' for class '" + self->className() + "'");
  });
  // The arguments are, in order: first view id, first attribute, relation, second view id, second
  // attribute, multiplier, constant, safe-area view id and priority. Both attributes go through
  // attributeArgument and the relation through unwrap.
  c->addInstanceMethod(
      "initWithFirstViewUniqueId:with:relatedBy:to:secondLayoutAttribute:multiplier:constant:uniqueIdOfViewWithSafeArea:priority:",
      +[](C* self, std::string first, NSInteger firstAttribute, NSInteger relation, Ref<NSString> second,
          NSInteger secondAttribute, double multiplier, double constant, Ref<NSString> safeArea, float priority) {
        // Null NSString arguments become nullopt, so a constraint can have no second view and no
        // safe-area view.
        return self->initWithFirstViewUniqueId(first, attributeArgument(firstAttribute),
                                               unwrap(VXLayoutRelationFromRawValue(relation)), optionalText(second),
                                               attributeArgument(secondAttribute), multiplier, constant,
                                               optionalText(safeArea), priority);
      });
  // Builds the constraint from a JSON dictionary.
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](C* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  // Answers the constraint's JSON dictionary.
  c->addInstanceMethod("JSONDictionary", +[](C* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  // The optional view-id properties map absent values to null and back.
  c->addProperty(
      "firstViewUniqueId", +[](C* self) { return textObject(self->firstViewUniqueId()); },
      +[](C* self, Ref<NSString> text) { self->setFirstViewUniqueId(optionalText(text)); });
  c->addProperty(
      "secondViewUniqueId", +[](C* self) { return textObject(self->secondViewUniqueId()); },
      +[](C* self, Ref<NSString> text) { self->setSecondViewUniqueId(optionalText(text)); });
  c->addProperty(
      "uniqueIdOfViewWithSafeArea", +[](C* self) { return textObject(self->uniqueIdOfViewWithSafeArea()); },
      +[](C* self, Ref<NSString> text) { self->setUniqueIdOfViewWithSafeArea(optionalText(text)); });
  // Attributes are written out with rawValue and read back through attributeArgument.
  c->addProperty(
      "firstLayoutAttribute", +[](C* self) { return rawValue(self->firstLayoutAttribute()); },
      +[](C* self, NSInteger raw) { self->setFirstLayoutAttribute(attributeArgument(raw)); });
  c->addProperty(
      "secondLayoutAttribute", +[](C* self) { return rawValue(self->secondLayoutAttribute()); },
      +[](C* self, NSInteger raw) { self->setSecondLayoutAttribute(attributeArgument(raw)); });
  // Decoded through VXLayoutRelationFromRawValue and unwrap.
  c->addProperty(
      "relation", +[](C* self) { return rawValue(self->relation()); },
      +[](C* self, NSInteger raw) { self->setRelation(unwrap(VXLayoutRelationFromRawValue(raw))); });
  // These numeric properties are bound directly through member pointers.
  c->addProperty("constant", &C::constant, &C::setConstant);
  c->addProperty("multiplier", &C::multiplier, &C::setMultiplier);
  c->addProperty("priority", &C::priority, &C::setPriority);
  // Applies the constraint within the given container view.
  c->addInstanceMethod("applyNSLayoutConstraintIn:",
                       +[](C* self, Ref<VXView> container) { self->applyNSLayoutConstraintIn(container); });
  c->addInstanceMethod("resetNSLayoutConstraintIfNeeded", &C::resetNSLayoutConstraintIfNeeded);
  // The view is unwrapped and dereferenced, because the description helpers take a reference.
  c->addInstanceMethod("constraintDescriptionBasedOn:",
                       +[](C* self, Ref<VXView> view) { return self->constraintDescriptionBasedOn(*unwrap(view)); });
  c->addInstanceMethod("constraintAttributeDescriptionBasedOn:", +[](C* self, Ref<VXView> view) {
    return self->constraintAttributeDescriptionBasedOn(*unwrap(view));
  });
  c->addInstanceMethod("hasSecondView", &C::hasSecondView);
  // Passes the old and new unique ids to replaceViewUniqueIdsIfNeeded.
  c->addInstanceMethod("replaceViewUniqueIdsIfNeededWithOldUniqueId:newUniqueId:",
                       +[](C* self, std::string oldUniqueId, std::string newUniqueId) {
                         self->replaceViewUniqueIdsIfNeeded(oldUniqueId, newUniqueId);
                       });
  // Compares against the raw object pointer of the argument.
  c->addInstanceMethod("isEqual:", +[](C* self, id other) { return self->isEqual(other.get()); });
  // The zone argument is ignored, and the result is whatever copy() answers.
  c->addInstanceMethod("copyWithZone:", +[](C* self, id) { return self->copy(); });
  // A class method, so the lambda has no receiver. The view is unwrapped before the call.
  c->addClassMethod("safeAreaLayoutGuideForView:",
                    +[](Ref<UIView> view) { return C::safeAreaLayoutGuideForView(unwrap(view)); });
  // These conformances match the selectors registered above: "initWithJSONDictionary:",
  // "JSONDictionary" and "copyWithZone:".
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addProtocol(objc::protocol("JSONDictDecodable"));
  c->addProtocol(objc::protocol("NSCopying"));
}

// Adds to VXPinConstraint's class only its constant property and the isEnabled method.
void registerPinConstraint() {
  ObjCClass* c = VXPinConstraint::staticClass();
  c->addProperty("constant", &VXPinConstraint::constant, &VXPinConstraint::setConstant);
  c->addInstanceMethod("isEnabled", &VXPinConstraint::isEnabled);
}

}  // namespace

void registerVXViewClasses() {
  // A function-local static initialised by a lambda, so the body runs once and later calls do
  // nothing.
  static const bool done = [] {
    registerView();
    registerLayoutConstraint();
    registerPinConstraint();
    // The three classes are registered together, after all their methods and properties have been
    // attached.
    objc::registerClasses<VXView, VXLayoutConstraint, VXPinConstraint>();
    registerUILabelCustomClass();
    registerVXControlClass();
    registerVXTappableViewClasses();
    // These calls are made for their effect of looking up and caching each runtime protocol; the
    // results are discarded.
    VXViewCurrentValueDescription::protocol();
    VXViewUpdateFromVXVariableProtocol::protocol();
    VXViewWithRefreshControlEventActionsProtocol::protocol();
    VXViewWithRefreshControlEventActionsFireDelegate::registerClass();
    // The value exists only to give the static something to hold.
    return true;
  }();
  (void)done;
}
