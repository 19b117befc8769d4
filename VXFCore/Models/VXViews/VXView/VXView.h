#pragma once
// The model of one visual element: it owns one UIKit view and keeps, beside
// UIKit's hierarchy, a tree of view models (children in order, the parent
// weakly). Every visual class of the system derives from it.
//
// Two things belong to a whole tree and live on its root (the view without
// a parent): the list of the tree's layout constraints, and the registry of
// live objects in which every view of the tree is indexed (every attached
// view answers its root's registry). The tree operations keep the model
// tree, the UIKit hierarchy, the constraint list and the registry in step.
//
// Made in two phases: std::make_shared, then initWithFrame or initWithView
// (or the factories). The plain init is unavailable.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/NSLayoutEnums.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutAttribute.h"
#include "VXFCore/Models/VXViews/VXView/VXViewConstraintsMode.h"
#include "VXFCore/Models/VXViews/VXView/VXViewImportedFrom.h"

class UIColor;
class UIView;
class VXLayoutConstraint;
class VXMethod;
class VXPinConstraint;
class VXSize;
template <class T> class VXClassDeclaration;

class VXView : public VXModel {
  VX_OBJECT(VXView, VXModel)
 public:
  using Subviews = std::vector<Ref<VXView>>;
  using Constraints = std::vector<Ref<VXLayoutConstraint>>;
  /// Enabled pins: layout attribute raw value to constant.
  using PinConstraintsDictionary = std::map<NSInteger, CGFloat>;

  VXView() = default;  // not initialised yet: use an initialiser or a factory

  /// Unavailable: a broken invariant naming "init()" and the class.
  id init() override;
  /// A view around a new UIKit view of the class's UIKit class (see
  /// emptyUIViewWithFrame) with the frame.
  virtual id initWithFrame(const CGRect& frame);
  /// A view around an existing UIKit view; it takes touches as the
  /// application allows (isUserInteractionEnabled true).
  virtual id initWithView(const Ref<UIView>& view);
  static Ref<VXView> viewWithFrame(const CGRect& frame);
  static Ref<VXView> viewWithView(const Ref<UIView>& view);

  // Archive (VXView+Archive.cpp) -------------------------------------------

  /// Builds the whole view from its archive: the model keys, a UIKit view
  /// for "frame" with the view and layer keys applied, the children (each
  /// of the class its "class" names, which must be VXView or a subclass),
  /// the tree's layout constraints and the pins. The result is a root.
  /// Nothing is installed in UIKit until applyAllConstraints. A required key
  /// that is missing or of another kind, a child class that is no view, a
  /// malformed pin key and an unknown mode stop with a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXView> viewWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// What the described getter `builder` of `cls` answers on this view,
  /// performed as the interpreter performs it: archive writers read their
  /// values back this way.
  id describedGetterValue(ObjCClass* cls, std::string_view builder, std::vector<id> arguments = {}) const;
  /// A getter's value as the archive holds it: a colour or a font as its
  /// object form, anything else as it is.
  static id archiveForm(id value);
  /// Archive keys and the builders of their described getters.
  using GetterKeys = std::span<const std::pair<const char*, const char*>>;
  /// Stores under each key, in order, what its getter of `cls` answers, in
  /// its archive form; a getter that answers nothing stores no key.
  void setDescribedGetterValues(NSMutableDictionary& json, ObjCClass* cls, GetterKeys keys) const;
  /// Queues, as an after-setup invocation, the described setter `builder`
  /// of `cls` with the live model of that unique id (resolved when the
  /// screen runs the invocations).
  void queueLiveModelSetter(ObjCClass* cls, std::string_view builder, const std::string& uniqueId);
  /// The runtime setter that the queued setters call: a unique id that
  /// names no live model arrives as none (or the null object), which is
  /// logged ("The <noun> <id> gets no live model as its <role>") and leaves
  /// the current model in place.
  template <class T>
  static auto liveModelSetter(void (T::*set)(const Ref<VXModel>&), const char* noun, const char* role) {
    return [set, noun, role](T* self, id value) {
      if (auto model = cast<VXModel>(value)) return (self->*set)(model);
      logNoLiveModel(noun, self->uniqueId(), role);
    };
  }
  static void logNoLiveModel(const char* noun, const std::string& uniqueId, const char* role);
  /// The model keys, the fifteen view and layer values read back through
  /// the described getters (a colour key is left out when there is no
  /// colour), "frame", "subviews", "constraints", "pinConstraintsDict",
  /// "constraintsMode", "importedFrom" and "visibleInCode". Changes nothing.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A new UIKit view of the class named like the receiver's runtime class
  /// with "VX" turned into "UI" (VXButton: UIButton). A name that finds no
  /// UIView class is a broken invariant; classes that break the rule
  /// override this.
  virtual Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const;

  // Stored fields ("_subviews", "_superview", "_constraintsArray", "_view").
  const std::optional<Subviews>& storedSubviews() const { return subviews_; }
  void setStoredSubviews(std::optional<Subviews> subviews) { subviews_ = std::move(subviews); }
  Ref<VXView> storedSuperview() const { return superview_.lock(); }
  void setStoredSuperview(const Ref<VXView>& superview) { superview_ = superview; }
  const std::optional<Constraints>& storedConstraintsArray() const { return constraintsArray_; }
  /// Observers of "_constraintsArray" are told.
  void setStoredConstraintsArray(std::optional<Constraints> constraints);
  const Ref<UIView>& storedView() const { return view_; }
  /// Replacing the UIKit view starts the model over: no children, no
  /// constraints, no pins. The new view's own subviews stay.
  void setStoredView(Ref<UIView> view);

  /// The owned UIKit view; reading it before one is set is a broken invariant.
  virtual Ref<UIView> view() const;
  /// The owned UIKit view as a T: the typed view of a standard control. A
  /// view of another class is a broken invariant (a failed forced cast).
  template <class T> Ref<T> typedView() const {
    Ref<UIView> held = VXView::view();
    auto typed = cast<T>(held);
    if (!typed) viewCastFailure(T::staticClass()->name());
    return typed;
  }

  bool visibleInCode() const { return visibleInCode_; }
  void setVisibleInCode(bool visible) { visibleInCode_ = visible; }
  VXViewImportedFrom importedFrom() const { return importedFrom_; }
  void setImportedFrom(VXViewImportedFrom importedFrom) { importedFrom_ = importedFrom; }

  /// Whether there is a current application and it runs (the runtime
  /// message "isRunning"); UIKit views take touches only then.
  static bool isCurrentApplicationRunning();

  /// The model's value. The UIKit view takes touches only while the current
  /// application runs; otherwise it takes none whatever the model says.
  virtual bool isUserInteractionEnabled() const;
  virtual void setUserInteractionEnabled(bool enabled);
  /// The set value, or the UIKit view's own until one is set.
  virtual UIViewContentMode contentMode() const;
  virtual void setContentMode(UIViewContentMode mode);
  const std::optional<bool>& storedUserInteractionEnabled() const { return isUserInteractionEnabled_; }
  const std::optional<UIViewContentMode>& storedContentMode() const { return contentMode_; }

  /// The registry of the root of the tree; a root answers its own.
  Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer() const override;

  // Tree operations --------------------------------------------------------

  /// insertSubview at the end.
  virtual void addSubview(const Ref<VXView>& subview);
  /// Attaches a detached view at the index (0...count): the view and its
  /// subtree join the registry of this tree, its constraints join the
  /// constraint list of this tree's root (the view then is placed by
  /// layout constraints) and its UIKit view is inserted at the same index.
  /// An attached view, this view or one of its ancestors, an index out of
  /// range and a blur view as receiver are refused (broken invariant).
  virtual void insertSubviewAt(const Ref<VXView>& subview, NSInteger index);
  /// Moves a child to the index (0...count - 1), in the model and in UIKit.
  virtual void moveSubviewTo(const Ref<VXView>& subview, NSInteger index);
  /// Detaches the view: it and its subtree leave the old tree's registry for
  /// the view's own, the constraints wholly inside its subtree move with it,
  /// and those that joined it to the rest of the old tree are dropped.
  virtual void removeFromSuperview();
  virtual void removeSubviewAt(NSInteger index);
  /// True for exactly VXView, VXTappableView, VXStackView and VXScrollView.
  virtual bool supportsAddSubview() const;
  /// The view of that unique id in this tree's registry (the whole tree,
  /// not only the descendants), or none.
  virtual Ref<VXView> findSubviewWithUniqueId(std::string_view uniqueId) const;
  virtual const Subviews& subviews() const;
  virtual Ref<VXView> getSubviewAtIndex(NSInteger index) const;
  virtual Ref<VXView> superview() const { return storedSuperview(); }
  /// The root of `view`'s tree (the view itself when it has no parent).
  virtual Ref<VXView> rootSuperviewOf(const Ref<VXView>& view) const;

  // The tree's constraint list ---------------------------------------------

  /// This view's own list; only a root's list is used. Reading it before
  /// the view has a UIKit view is a broken invariant.
  virtual const Constraints& constraintsArray() const;
  virtual void setConstraintsArray(Constraints constraints);
  /// Places this view by layout constraints and appends the constraint to
  /// the list of the root.
  virtual void addConstraint(const Ref<VXLayoutConstraint>& constraint);
  /// Removes that very constraint from the root's list and resets it. One
  /// that is not there is a broken invariant ("There should be a constraint").
  virtual void removeConstraint(const Ref<VXLayoutConstraint>& constraint);
  /// The constraints of the root's list that name this view.
  virtual Constraints constraintsArrayOfView() const;
  VXViewConstraintsMode constraintsMode() const { return constraintsMode_; }
  void setConstraintsMode(VXViewConstraintsMode mode) { constraintsMode_ = mode; }

  // Applying the constraints of the tree -----------------------------------

  /// Reinstalls the pins and the layout constraints of the whole tree from
  /// its root; repeatable. The root keeps its frame (a cell's content view
  /// excepted), every other view is placed by constraints.
  virtual void applyAllConstraints();
  /// Lets the constraints place the tree once, then takes them all away,
  /// leaving every view with the frame they gave it. The view's UIKit view
  /// needs a UIKit superview.
  virtual void applyAllConstraintsForEdit(const Ref<UIView>& screenContainerView);
  /// Sets the flag on the view and its subtree (deepest first); children of
  /// a stack view always get false.
  void updateTranslatesAutoresizingMaskIntoConstraints(bool translates, const Ref<VXView>& view);

  // Pins ---------------------------------------------------------------------

  const PinConstraintsDictionary& enabledPinConstraintsDictionary() const { return enabledPinConstraints_; }
  void setEnabledPinConstraintsDictionary(PinConstraintsDictionary pins) { enabledPinConstraints_ = std::move(pins); }
  /// A fresh pin for each enabled attribute, in raw-value order. A key that
  /// is no attribute is a broken invariant.
  std::vector<Ref<VXPinConstraint>> enabledPinConstraintsArray() const;
  Ref<VXPinConstraint> getPinConstraintFor(VXLayoutAttribute attribute) const;
  std::vector<VXLayoutAttribute> getEnabledPinConstraintAttributesArray() const;
  /// Installs the pins of every view of the subtree placed by pins.
  void addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
  /// Deactivates every pin constraint held by the UIKit views of the subtree.
  void removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  /// Whether fewer than two pins of the attribute's axis are enabled.
  bool canEnablePinConstraint(VXLayoutAttribute attribute) const;
  /// Stores the pin's current constant (the measured one for a disabled pin).
  void enablePinConstraint(VXLayoutAttribute attribute);
  /// Enables the pin, first disabling the one that would make three on its axis.
  void enablePinConstraintAndDisableOppositeOneIfNeeded(VXLayoutAttribute attribute);
  void disablePinConstraint(VXLayoutAttribute attribute);
  /// Re-measures the constants of the enabled pins of the subtree.
  virtual void recalculateConstantsOfPinConstraints();
  /// Moves the frame for the new constant of an enabled pin, then stores it.
  virtual void updateConstantOfPinConstraint(VXLayoutAttribute attribute, CGFloat newValue);
  /// Places the view by pins, the default pins of its class.
  void enableDefaultPinConstraints();
  std::vector<Ref<VXPinConstraint>> defaultEnabledPinConstraintsArray() const;

  // Runtime face (VXView+Methods.cpp) --------------------------------------

  /// Its methods and properties, and the described methods every view class
  /// offers: the listed entries (VXModel's are not among them) and those
  /// answered by their builders but listed by no class.
  static void declareRuntimeFace(VXClassDeclaration<VXView>& d);

  // What the self-targeted entries call; all read the UIKit view.
  /// The frame's width and height, never negative.
  virtual Ref<VXSize> getFrameSize() const;
  /// getFrameSize's height or width, narrowed to 32 bits.
  float getFrameHeight() const;
  float getFrameWidth() const;
  float getFrameX() const;
  float getFrameY() const;

  // The layer's colours and shadow (VXView+Layer.cpp).
  /// The layer's border colour; none when the layer has none.
  Ref<UIColor> getBorderColor() const;
  void setBorderColor(const Ref<UIColor>& color);
  Ref<UIColor> getShadowUIColor() const;
  /// None clears the shadow colour.
  void setShadowUIColor(const Ref<UIColor>& color);
  /// Twice the layer's shadow radius: the radius the app description means.
  CGFloat getShadowRadius() const;
  /// Stores half the value on the layer.
  void setShadowRadius(CGFloat radius);
  CGFloat getShadowOffsetWidth() const;
  CGFloat getShadowOffsetHeight() const;
  /// Each keeps the other component of the offset.
  void setShadowOffsetWidth(CGFloat width);
  void setShadowOffsetHeight(CGFloat height);

 private:
  [[noreturn]] void viewCastFailure(std::string_view target) const;
  void createViewWithFrame(const CGRect& frame);
  /// Runs the work at once on the main thread; from another thread it waits
  /// for the main queue to run it.
  static void runOnMainQueueWithoutDeadlocking(const std::function<void()>& block);
  /// Blur views take no children.
  void refuseSubviewsOfBlurView() const;
  Subviews& mutableSubviews();
  void removeAllConstraintsOfViewAndSubviews(const Ref<VXView>& view);
  bool isRootContentViewOfVXCell(const Ref<VXView>& view) const;
  void addPinNSLayoutConstraints();

  std::optional<Subviews> subviews_;
  WeakRef<VXView> superview_;
  std::optional<Constraints> constraintsArray_;
  Ref<UIView> view_;
  bool visibleInCode_ = false;
  VXViewImportedFrom importedFrom_ = VXViewImportedFrom::notImported;
  std::optional<bool> isUserInteractionEnabled_;
  std::optional<UIViewContentMode> contentMode_;
  VXViewConstraintsMode constraintsMode_ = VXViewConstraintsMode::pinConstraints;
  PinConstraintsDictionary enabledPinConstraints_;
};
