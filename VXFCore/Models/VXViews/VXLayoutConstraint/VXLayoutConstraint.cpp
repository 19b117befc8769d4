/*
 * Builds and installs one described layout rule. The initialiser stores the ids, attributes,
 * relation, multiplier, constant, priority and safe-area id. applyNSLayoutConstraintIn later
 * resolves the ids through the container's unique-id registry into UIKit items, makes an
 * NSLayoutConstraint from the raw enum values and activates it, and
 * resetNSLayoutConstraintIfNeeded deactivates the last one made. The describing methods turn the
 * rule into captions seen from one of its views, replaceViewUniqueIdsIfNeeded renames ids in
 * place, and declareRuntimeFace exposes the selectors, properties and protocols to the runtime.
 */
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"

#include <sstream>

#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

// Stores every argument and clears the installation state (the NSLayoutConstraint and its
// container), so a freshly initialised object is not installed; it returns self so runtime callers
// can chain it.
id VXLayoutConstraint::initWithFirstViewUniqueId(
    std::string firstViewUniqueId, VXLayoutAttribute firstLayoutAttribute, VXLayoutRelation relation,
    std::optional<std::string> secondViewUniqueId, VXLayoutAttribute secondLayoutAttribute, CGFloat multiplier,
    CGFloat constant, std::optional<std::string> uniqueIdOfViewWithSafeArea, float priority) {
  firstViewUniqueId_ = std::move(firstViewUniqueId);
  firstLayoutAttribute_ = firstLayoutAttribute;
  relation_ = relation;
  secondViewUniqueId_ = std::move(secondViewUniqueId);
  secondLayoutAttribute_ = secondLayoutAttribute;
  multiplier_ = multiplier;
  constant_ = constant;
  uniqueIdOfViewWithSafeArea_ = std::move(uniqueIdOfViewWithSafeArea);
  priority_ = priority;
  nsLayoutConstraint_ = nullptr;
  viewToAddNSLayoutConstraint_.reset();
  return self();
}

// Allocates a default-constructed object and runs the designated initialiser on it, moving the id
// strings through rather than copying them.
Ref<VXLayoutConstraint> VXLayoutConstraint::constraint(
    std::string firstViewUniqueId, VXLayoutAttribute firstLayoutAttribute, VXLayoutRelation relation,
    std::optional<std::string> secondViewUniqueId, VXLayoutAttribute secondLayoutAttribute, CGFloat multiplier,
    CGFloat constant, std::optional<std::string> uniqueIdOfViewWithSafeArea, float priority) {
  auto constraint = std::make_shared<VXLayoutConstraint>();
  constraint->initWithFirstViewUniqueId(std::move(firstViewUniqueId), firstLayoutAttribute, relation,
                                        std::move(secondViewUniqueId), secondLayoutAttribute, multiplier, constant,
                                        std::move(uniqueIdOfViewWithSafeArea), priority);
  return constraint;
}

// Installing -------------------------------------------------------------

id VXLayoutConstraint::layoutItem(const std::optional<std::string>& viewUniqueId,
                                  const ObjectUniqueIdIndexer& indexer) const {
  // An absent id gives a nil item; applyNSLayoutConstraintIn rejects that only for the first item,
  // so a nil second item makes a constraint against the constant alone.
  if (!viewUniqueId) return nullptr;
  // The registry maps the id to a live object; an id it cannot resolve, or an object that is not a
  // VXView, stops the program.
  Ref<VXObject> object = indexer.actualObject(*viewUniqueId);
  if (!object) fatalError(kFoundNilWhileUnwrapping);
  auto view = cast<VXView>(object);
  if (!view) castFailure(object->className(), "VXFCore.VXView");
  // The safe-area id decides which side is swapped for its guide. With first id "a", second id "b"
  // and safe-area id "b", the second item becomes b's guide and the first stays a's view; an
  // absent safe-area id never matches.
  if (uniqueIdOfViewWithSafeArea_ == viewUniqueId) return safeAreaLayoutGuideForView(view->view());
  return view->view();
}

void VXLayoutConstraint::applyNSLayoutConstraintIn(const Ref<VXView>& container) {
  // Kept weakly, so the constraint does not keep the container's tree alive.
  viewToAddNSLayoutConstraint_ = container;
  // Both ids resolve only through this container's registry, so both views must be registered
  // there.
  Ref<ObjectUniqueIdIndexer> indexer = container->objectUniqueIdIndexer();
  id firstItem = layoutItem(firstViewUniqueId_, *indexer);
  // The first item is required; the second may be nil.
  if (!firstItem) fatalError(kFoundNilWhileUnwrapping);
  id secondItem = layoutItem(secondViewUniqueId_, *indexer);
  // The casts rely on the VX enums carrying the toolkit's raw numbers, so each raw value is the
  // matching NSLayoutAttribute or NSLayoutRelation.
  nsLayoutConstraint_ = NSLayoutConstraint::constraintWithItem(
      firstItem, static_cast<NSLayoutAttribute>(rawValue(firstLayoutAttribute_)),
      static_cast<NSLayoutRelation>(rawValue(relation_)), secondItem,
      static_cast<NSLayoutAttribute>(rawValue(secondLayoutAttribute_)), multiplier_, constant_);
  // UIKit does not allow switching a priority between required and optional on an installed
  // constraint, so the priority is set while the constraint is still inactive.
  nsLayoutConstraint_->setPriority(priority_);
  // This replaces the stored reference to any earlier constraint without deactivating that one.
  nsLayoutConstraint_->setActive(true);
}

// Before the first installation this does nothing. The reference is kept afterwards, so a second
// call only deactivates the same constraint again.
void VXLayoutConstraint::resetNSLayoutConstraintIfNeeded() {
  // Deactivating takes the constraint off whichever view holds it: the
  // nearest common ancestor of its items, which need not be the container
  // or one of the items (two siblings deep in the tree), and the container
  // may be gone by now (a subtree moved on from a freed tree).
  if (nsLayoutConstraint_) nsLayoutConstraint_->setActive(false);
}

// A null class from the name lookup skips the scroll-view branch.
id VXLayoutConstraint::safeAreaLayoutGuideForView(const Ref<UIView>& view) {
  ObjCClass* cls = staticClass();
  // Made here rather than looked up: a declaration that adopts it may not
  // have run yet.
  static ObjCProtocol* const editor = objc::protocol("VXLayoutConstraintStudioDelegate");
  // The check is made on this class, so the editor hook applies once the protocol is added to
  // VXLayoutConstraint at runtime; the message goes to the class object, not to an instance.
  if (cls->conformsToProtocol(editor))
    return objc::send<id>(cls->self(), "safeAreaLayoutGuideInEditorForView:", id(view));
  // A scroll view stands for itself, so constraints relate to the scroll view rather than to a
  // guide.
  if (ObjCClass* scrollView = objc::classNamed("UIScrollView"); scrollView && view->isKindOfClass(scrollView))
    return view;
  return view->safeAreaLayoutGuide();
}

// Describing -------------------------------------------------------------

bool VXLayoutConstraint::hasSecondView() const {
  // An absent second id, or one naming the first view again, counts as no second view. A same-view
  // aspect-ratio rule therefore has no second view.
  return secondViewUniqueId_ && secondViewUniqueId_ != firstViewUniqueId_;
}

bool VXLayoutConstraint::isAspectRatio() const {
  // Only height against width counts; width against height does not, whatever the ids.
  return firstLayoutAttribute_ == VXLayoutAttribute::height && secondLayoutAttribute_ == VXLayoutAttribute::width;
}

std::string VXLayoutConstraint::constraintAttributeDescriptionBasedOn(const VXView& view) const {
  // Both sides are checked for the view. A view on both sides of an aspect-ratio rule gets "Aspect
  // ratio:"; otherwise the first side wins, so a same-view rule that is not an aspect ratio is
  // captioned by its first attribute.
  bool isFirst = firstViewUniqueId_ == view.uniqueId();
  bool isSecond = secondViewUniqueId_ == view.uniqueId();
  if (isFirst && isSecond && isAspectRatio()) return "Aspect ratio:";
  if (isFirst) return attributeDescription(firstLayoutAttribute_);
  if (isSecond) return attributeDescription(secondLayoutAttribute_);
  // A view named on neither side stops the program.
  fatalError("");
}

std::string VXLayoutConstraint::constraintDescriptionBasedOn(const VXView& view) const {
  bool isFirst = firstViewUniqueId_ == view.uniqueId();
  bool isSecond = secondViewUniqueId_ == view.uniqueId();
  if (isFirst && isSecond && isAspectRatio()) return "Aspect ratio of " + view.displayName();
  std::string attribute = constraintAttributeDescriptionBasedOn(view);
  // Drops the caption's final character before joining, so captions are taken to end in a single
  // separator such as the colon of "Aspect ratio:".
  attribute.pop_back();
  std::string text = attribute + " of " + view.displayName();
  // Without a distinct second view the caption ends at this view.
  if (!hasSecondView()) return text;
  // The other side is the second id when this view is the first, and the first id otherwise.
  const std::string& otherId =
      isFirst ? unwrap(secondViewUniqueId_) : unwrap(firstViewUniqueId_, kFoundNilWhileImplicitlyUnwrapping);
  // The other view is found through this view's findSubviewWithUniqueId; a failed lookup stops the
  // program.
  Ref<VXView> other = view.findSubviewWithUniqueId(otherId);
  if (!other) fatalError(kFoundNilWhileImplicitlyUnwrapping);
  return text + " with " + other->displayName();
}

void VXLayoutConstraint::replaceViewUniqueIdsIfNeeded(const std::string& oldUniqueId, const std::string& newUniqueId) {
  // Each of the three optional ids is compared with the old one, and an absent id never matches.
  // One id can be renamed in several fields at once: first and safe area both "a" both become "b".
  for (std::optional<std::string>* uniqueId : {&firstViewUniqueId_, &secondViewUniqueId_, &uniqueIdOfViewWithSafeArea_})
    if (*uniqueId == oldUniqueId) *uniqueId = newUniqueId;
}

// Equality and copy ------------------------------------------------------

bool VXLayoutConstraint::isEqual(const NSObject* other) const {
  // dynamic_cast yields null for a null pointer or a non-constraint, which makes them unequal.
  // Multiplier and constant are compared as exact floating-point values.
  auto constraint = dynamic_cast<const VXLayoutConstraint*>(other);
  return constraint && firstViewUniqueId_ == constraint->firstViewUniqueId_ &&
         secondViewUniqueId_ == constraint->secondViewUniqueId_ &&
         firstLayoutAttribute_ == constraint->firstLayoutAttribute_ &&
         secondLayoutAttribute_ == constraint->secondLayoutAttribute_ && multiplier_ == constraint->multiplier_ &&
         relation_ == constraint->relation_ && constant_ == constraint->constant_ &&
         uniqueIdOfViewWithSafeArea_ == constraint->uniqueIdOfViewWithSafeArea_;
}

Ref<VXLayoutConstraint> VXLayoutConstraint::copy() const {
  // The copy is not installed, and an absent first id stops the program.
  return constraint(unwrap(firstViewUniqueId_, kFoundNilWhileImplicitlyUnwrapping), firstLayoutAttribute_, relation_,
                    secondViewUniqueId_, secondLayoutAttribute_, multiplier_, constant_, uniqueIdOfViewWithSafeArea_);
}

std::string VXLayoutConstraint::description() const {
  // Debug text of the form <VXLayoutConstraint first.attribute relation multiplier *
  // second.attribute + constant @priority>; absent ids print as "?" and "none".
  std::ostringstream text;
  text << "<VXLayoutConstraint " << firstViewUniqueId_.value_or("?") << "."
       << attributeDescription(firstLayoutAttribute_) << " " << relationDescription(relation_) << " " << multiplier_
       << " * " << secondViewUniqueId_.value_or("none") << "." << attributeDescription(secondLayoutAttribute_) << " + "
       << constant_ << " @" << priority_ << ">";
  return text.str();
}

// Plain init is withheld, so runtime objects come only through the designated or the JSON
// initialiser. Lambdas adapt members whose signatures need unwrapping or conversion, and the class
// adopts the JSON and NSCopying protocols.
void VXLayoutConstraint::declareRuntimeFace(objc::ClassDeclaration<VXLayoutConstraint>& d) {
  using C = VXLayoutConstraint;
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method(
      "initWithFirstViewUniqueId:with:relatedBy:to:secondLayoutAttribute:multiplier:constant:"
      "uniqueIdOfViewWithSafeArea:priority:",
      &C::initWithFirstViewUniqueId);
  d.method("initWithJSONDictionary:", &C::initWithJSONDictionary);
  d.method(
      "JSONDictionary", +[](C* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  d.property("firstViewUniqueId", &C::firstViewUniqueId, &C::setFirstViewUniqueId);
  d.property("secondViewUniqueId", &C::secondViewUniqueId, &C::setSecondViewUniqueId);
  d.property("uniqueIdOfViewWithSafeArea", &C::uniqueIdOfViewWithSafeArea, &C::setUniqueIdOfViewWithSafeArea);
  d.property("firstLayoutAttribute", &C::firstLayoutAttribute, &C::setFirstLayoutAttribute);
  d.property("secondLayoutAttribute", &C::secondLayoutAttribute, &C::setSecondLayoutAttribute);
  d.property("relation", &C::relation, &C::setRelation);
  d.property("constant", &C::constant, &C::setConstant);
  d.property("multiplier", &C::multiplier, &C::setMultiplier);
  d.property("priority", &C::priority, &C::setPriority);
  d.method("applyNSLayoutConstraintIn:", &C::applyNSLayoutConstraintIn);
  d.method("resetNSLayoutConstraintIfNeeded", &C::resetNSLayoutConstraintIfNeeded);
  d.method(
      "constraintDescriptionBasedOn:",
      +[](C* self, Ref<VXView> view) { return self->constraintDescriptionBasedOn(*unwrap(view)); });
  d.method(
      "constraintAttributeDescriptionBasedOn:",
      +[](C* self, Ref<VXView> view) { return self->constraintAttributeDescriptionBasedOn(*unwrap(view)); });
  d.method("hasSecondView", &C::hasSecondView);
  d.method("replaceViewUniqueIdsIfNeededWithOldUniqueId:newUniqueId:", &C::replaceViewUniqueIdsIfNeeded);
  d.method(
      "isEqual:", +[](C* self, id other) { return self->isEqual(other.get()); });
  d.method(
      "copyWithZone:", +[](C* self, id) { return self->copy(); });
  d.classMethod(
      "safeAreaLayoutGuideForView:", +[](Ref<UIView> view) { return C::safeAreaLayoutGuideForView(unwrap(view)); });
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable").adopts("NSCopying");
}
