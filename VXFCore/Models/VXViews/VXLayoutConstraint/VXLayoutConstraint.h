#pragma once
// One explicit layout rule of a view tree between two views named by unique
// id: what one NSLayoutConstraint needs, with optionally one side taken by
// its view's safe area. The rules of a tree live in the constraint list of
// its root (VXView); the tree resets and installs them (applyAllConstraints).
//
// The constraint holds its last installed NSLayoutConstraint strongly and
// the container it was installed in weakly, so it never keeps a tree alive.
#include <optional>
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutAttribute.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutRelation.h"

class NSLayoutConstraint;
class ObjectUniqueIdIndexer;
class UIView;
class VXView;

class VXLayoutConstraint : public NSObject, public JSONDictCodable {
  VX_OBJECT_NAMED(VXLayoutConstraint, NSObject, "VXFCore.VXLayoutConstraint")
 public:
  VXLayoutConstraint() = default;  // not initialised yet: use an initialiser or a factory

  /// The designated initialiser.
  id initWithFirstViewUniqueId(std::string firstViewUniqueId, VXLayoutAttribute firstLayoutAttribute,
                               VXLayoutRelation relation, std::optional<std::string> secondViewUniqueId,
                               VXLayoutAttribute secondLayoutAttribute, CGFloat multiplier, CGFloat constant,
                               std::optional<std::string> uniqueIdOfViewWithSafeArea, float priority = 1000);
  static Ref<VXLayoutConstraint> constraint(std::string firstViewUniqueId, VXLayoutAttribute firstLayoutAttribute,
                                            VXLayoutRelation relation, std::optional<std::string> secondViewUniqueId,
                                            VXLayoutAttribute secondLayoutAttribute, CGFloat multiplier,
                                            CGFloat constant, std::optional<std::string> uniqueIdOfViewWithSafeArea,
                                            float priority = 1000);
  /// Reads the nine archive keys; a missing required key, a value of
  /// another kind or a raw value outside its enumeration is a broken
  /// invariant. Multiplier and constant keep single precision.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXLayoutConstraint> constraintWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// The nine keys (absent ids left out), numbers as 32-bit floats.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  // Fields. Setting one only stores it: an installed NSLayoutConstraint
  // keeps its values until the tree installs the constraint again.
  const std::optional<std::string>& firstViewUniqueId() const { return firstViewUniqueId_; }
  void setFirstViewUniqueId(std::optional<std::string> uniqueId) { firstViewUniqueId_ = std::move(uniqueId); }
  const std::optional<std::string>& secondViewUniqueId() const { return secondViewUniqueId_; }
  void setSecondViewUniqueId(std::optional<std::string> uniqueId) { secondViewUniqueId_ = std::move(uniqueId); }
  VXLayoutAttribute firstLayoutAttribute() const { return firstLayoutAttribute_; }
  void setFirstLayoutAttribute(VXLayoutAttribute attribute) { firstLayoutAttribute_ = attribute; }
  VXLayoutAttribute secondLayoutAttribute() const { return secondLayoutAttribute_; }
  void setSecondLayoutAttribute(VXLayoutAttribute attribute) { secondLayoutAttribute_ = attribute; }
  CGFloat constant() const { return constant_; }
  void setConstant(CGFloat constant) { constant_ = constant; }
  CGFloat multiplier() const { return multiplier_; }
  void setMultiplier(CGFloat multiplier) { multiplier_ = multiplier; }
  VXLayoutRelation relation() const { return relation_; }
  void setRelation(VXLayoutRelation relation) { relation_ = relation; }
  float priority() const { return priority_; }
  void setPriority(float priority) { priority_ = priority; }
  const std::optional<std::string>& uniqueIdOfViewWithSafeArea() const { return uniqueIdOfViewWithSafeArea_; }
  void setUniqueIdOfViewWithSafeArea(std::optional<std::string> uniqueId) {
    uniqueIdOfViewWithSafeArea_ = std::move(uniqueId);
  }
  /// The NSLayoutConstraint of the last installation, or none.
  const Ref<NSLayoutConstraint>& nsLayoutConstraint() const { return nsLayoutConstraint_; }

  /// Makes, stores and activates the NSLayoutConstraint, finding the views
  /// in the container's registry. A missing first id, an id of no live
  /// object, or an object that is no view is a broken invariant.
  void applyNSLayoutConstraintIn(const Ref<VXView>& container);
  /// Takes the NSLayoutConstraint of the last installation off its views.
  void resetNSLayoutConstraintIfNeeded();

  /// The item that stands for the view's safe area: the editor's answer
  /// when a class provides the editor hook, a scroll view itself, or the
  /// view's safeAreaLayoutGuide.
  static id safeAreaLayoutGuideForView(const Ref<UIView>& view);

  /// Whether a second view other than the first one is named.
  bool hasSecondView() const;
  /// The caption of the constraint as seen from one of its two views, e.g.
  /// "Top of Label with Image"; a view that is neither is a broken invariant.
  std::string constraintDescriptionBasedOn(const VXView& view) const;
  /// The attribute caption as seen from one of its two views.
  std::string constraintAttributeDescriptionBasedOn(const VXView& view) const;
  /// Renames every id (first, second, safe area) equal to the old one.
  void replaceViewUniqueIdsIfNeeded(const std::string& oldUniqueId, const std::string& newUniqueId);

  /// Equal fields but the priority.
  bool isEqual(const NSObject* other) const override;

  /// Its selectors and properties for the runtime.
  static void declareRuntimeFace(objc::ClassDeclaration<VXLayoutConstraint>& d);
  /// The same rule with the default priority, not installed.
  Ref<VXLayoutConstraint> copy() const;
  std::string description() const override;

 private:
  /// The view of the id in the registry (or its safe-area item); none for no id.
  id layoutItem(const std::optional<std::string>& viewUniqueId, const ObjectUniqueIdIndexer& indexer) const;
  bool isAspectRatio() const;

  std::optional<std::string> firstViewUniqueId_;
  std::optional<std::string> secondViewUniqueId_;
  VXLayoutAttribute firstLayoutAttribute_ = VXLayoutAttribute::notAnAttribute;
  VXLayoutAttribute secondLayoutAttribute_ = VXLayoutAttribute::notAnAttribute;
  CGFloat constant_ = 0;
  CGFloat multiplier_ = 1;
  VXLayoutRelation relation_ = VXLayoutRelation::equal;
  float priority_ = 1000;
  std::optional<std::string> uniqueIdOfViewWithSafeArea_;
  Ref<NSLayoutConstraint> nsLayoutConstraint_;
  WeakRef<VXView> viewToAddNSLayoutConstraint_;
};
