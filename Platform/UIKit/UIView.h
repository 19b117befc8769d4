#pragma once
// A rectangle on screen with its subviews: geometry, appearance values, the
// view hierarchy, layout constraints and the layout pass.
//
// Geometry: `frame` is the view's rectangle in its superview's coordinates;
// `bounds` is the same size with the view's own origin (normally zero);
// `center` is the middle of the frame. Setting one keeps the others in step.
//
// Layout: constraints are held by views (see NSLayoutConstraint) and solved
// by the LayoutEngine of the tree's root. A view whose
// translatesAutoresizingMaskIntoConstraints is true (the default) keeps the
// frame it is given and its subviews can be placed relative to it; a view
// with the flag off is placed by constraints at the next layoutIfNeeded.
// Autoresizing masks are not modelled: a frame-placed view keeps its frame
// when its superview changes size.
//
// Ownership: a view holds its subviews, its layer and its constraints
// strongly, and its superview weakly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/NSLayoutEnums.h"
#include "Platform/UIKit/UIColor.h"

class LayoutEngine;
class NSLayoutConstraint;
class UILayoutGuide;

class UIView : public NSObject {
  VX_OBJECT(UIView, NSObject)
 public:
  UIView();
  ~UIView() override;

  /// Second phase of making a view: gives it its frame. Subclasses extend it.
  virtual void initWithFrame(const CGRect& frame);
  /// A new view of class T, initialised with the frame.
  template <class T = UIView> static Ref<T> viewWithFrame(const CGRect& frame) {
    auto view = std::make_shared<T>();
    view->initWithFrame(frame);
    return view;
  }

  // Geometry -------------------------------------------------------------

  CGRect frame() const { return frame_; }
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return {boundsOrigin_, frame_.size}; }
  /// A new size keeps the centre where it is.
  void setBounds(const CGRect& bounds);
  CGPoint center() const;
  void setCenter(const CGPoint& center);

  // Appearance -----------------------------------------------------------

  /// The layer's opacity, so single precision as on the platform.
  CGFloat alpha() const { return layer_->opacity(); }
  void setAlpha(CGFloat alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  NSInteger tag() const { return tag_; }
  void setTag(NSInteger tag) { tag_ = tag; }
  /// Until it is set, the class's default (defaultUserInteractionEnabled).
  bool isUserInteractionEnabled() const;
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
  /// None by default.
  const Ref<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Ref<UIColor> color) { backgroundColor_ = std::move(color); }
  /// The layer's masksToBounds.
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
  const Ref<CALayer>& layer() const { return layer_; }
  /// The model object that owns the view (weak; set by the core's view model).
  id modelObject() const { return modelObject_.lock(); }
  void setModelObject(const id& object) { modelObject_ = object; }
  /// The view controller whose view this is (weak; set by the controller).
  /// It is sent viewWillLayoutSubviews and viewDidLayoutSubviews around
  /// each layoutSubviews of the view.
  id viewDelegate() const { return viewDelegate_.lock(); }
  void setViewDelegate(const id& controller) { viewDelegate_ = controller; }

  // Hierarchy ------------------------------------------------------------

  Ref<UIView> superview() const { return superview_.lock(); }
  /// Back to front.
  const std::vector<Ref<UIView>>& subviews() const { return subviews_; }
  /// Called after `subview` became a direct subview (also when it moved
  /// among the subviews). Does nothing by default.
  virtual void didAddSubview(const Ref<UIView>& subview) { (void)subview; }
  /// The nearest ancestor (or the view itself) that is a window; none.
  Ref<UIView> window() const;
  virtual bool isWindow() const { return false; }

  /// Adds the view on top of the others. A view that has another superview
  /// leaves it first (see removeFromSuperview). Adding the view itself or an
  /// ancestor is refused with a log line.
  void addSubview(const Ref<UIView>& view);
  /// Inserts at the index, clamped to 0...count; a view that already is a
  /// subview moves there.
  void insertSubviewAtIndex(const Ref<UIView>& view, NSInteger index);
  /// A sibling that is not a subview is logged and nothing happens.
  void insertSubviewAboveSubview(const Ref<UIView>& view, const Ref<UIView>& sibling);
  void insertSubviewBelowSubview(const Ref<UIView>& view, const Ref<UIView>& sibling);
  /// Indexes out of range are logged and nothing happens.
  void exchangeSubviewAtIndexWithSubviewAtIndex(NSInteger index1, NSInteger index2);
  void bringSubviewToFront(const Ref<UIView>& view);
  void sendSubviewToBack(const Ref<UIView>& view);
  /// Leaves the superview; the constraints that the former ancestors hold
  /// and that name this view or a view inside it are deactivated. The
  /// constraints held inside the view's own subtree stay.
  void removeFromSuperview();
  /// Whether `view` is this view or one of its ancestors.
  bool isDescendantOfView(const UIView* view) const;
  bool isDescendantOfView(const Ref<UIView>& view) const { return isDescendantOfView(view.get()); }
  /// This view or the first descendant (depth first, back to front) with
  /// the tag; none.
  Ref<UIView> viewWithTag(NSInteger tag);

  // Constraints ----------------------------------------------------------

  /// True by default: the frame is turned into constraints.
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
  /// The constraints this view holds, in the order they were added.
  const std::vector<Ref<NSLayoutConstraint>>& constraints() const { return constraints_; }
  /// Activates the constraint on this view; its items must be this view or
  /// lie inside it (else logged and refused). An active constraint stays
  /// where it is.
  void addConstraint(const Ref<NSLayoutConstraint>& constraint);
  void addConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints);
  /// Deactivates the constraint when this view holds it.
  void removeConstraint(const Ref<NSLayoutConstraint>& constraint);
  void removeConstraints(std::vector<Ref<NSLayoutConstraint>> constraints);

  /// The bounds inset by safeAreaInsets; made on first use.
  const Ref<UILayoutGuide>& safeAreaLayoutGuide();
  /// Zero unless the host sets them (a window under a status bar, say).
  /// Insets are not passed down to subviews.
  UIEdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
  void setSafeAreaInsets(const UIEdgeInsets& insets);
  /// The bounds inset by layoutMargins; made on first use. The margin
  /// attributes of constraints refer to it.
  const Ref<UILayoutGuide>& layoutMarginsGuide();
  /// 8 points on each edge by default.
  UIEdgeInsets layoutMargins() const { return layoutMargins_; }
  void setLayoutMargins(const UIEdgeInsets& margins);

  /// The size the content wants; UIViewNoIntrinsicMetric on an axis
  /// without one (the default on both).
  virtual CGSize intrinsicContentSize() const;
  /// Call when intrinsicContentSize changes.
  void invalidateIntrinsicContentSize();
  /// 250 by default on both axes.
  UILayoutPriority contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const;
  void setContentHuggingPriorityForAxis(UILayoutPriority priority, UILayoutConstraintAxis axis);
  /// 750 by default on both axes.
  UILayoutPriority contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const;
  void setContentCompressionResistancePriorityForAxis(UILayoutPriority priority, UILayoutConstraintAxis axis);

  /// The size that best fits `size`; the current size by default.
  virtual CGSize sizeThatFits(const CGSize& size) const;
  /// Resizes the view to sizeThatFits its current size, keeping its origin.
  void sizeToFit();
  /// The size its tree's constraints give the view when its width and
  /// height only wish to be the target's, at the two priorities (the
  /// platform's fitting: UILayoutFittingCompressedSize is {0, 0}, and
  /// UILayoutPriorityFittingSizeLevel lets the content decide). Lays nothing
  /// out.
  CGSize systemLayoutSizeFittingSize(const CGSize& targetSize, UILayoutPriority horizontalFittingPriority,
                                     UILayoutPriority verticalFittingPriority);

  // Layout pass ----------------------------------------------------------

  /// Asks for layoutSubviews at the next layout pass.
  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  /// Lays out the whole tree under this view's root: solves the
  /// constraints, writes the frames that changed and calls layoutSubviews,
  /// parents first, on every view whose frame changed or that asked for
  /// layout. Repeats (a few times at most) while those calls change more.
  void layoutIfNeeded();
  /// Hook for subclasses, called by the layout pass after the frames are
  /// written. Does nothing by default.
  virtual void layoutSubviews() {}
  /// The engine of this view's tree, if one was made (by the first layout
  /// or fitting size).
  LayoutEngine* existingLayoutEngine();

  // Display and editing ------------------------------------------------------

  /// Asks for drawRect at the next display pass.
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  /// Runs drawRect with the bounds when a display was asked for.
  void displayIfNeeded();
  /// Draws the content into `rect`; nothing by default.
  virtual void drawRect(const CGRect& rect) { (void)rect; }
  /// Asks the text inputs of the subtree to give up the keyboard and
  /// answers whether one did. No view of the stand-in holds the keyboard,
  /// so the answer is false.
  bool endEditing(bool force) const;

  // Coordinates ----------------------------------------------------------

  /// A point of this view's bounds in `view`'s bounds; none for `view`
  /// means the coordinate space of the root of this view's tree (the
  /// window's, when the view is in a window). Views of different trees
  /// meet in the space of their roots' frames.
  CGPoint convertPointToView(const CGPoint& point, const Ref<UIView>& view) const;
  CGPoint convertPointFromView(const CGPoint& point, const Ref<UIView>& view) const;
  CGRect convertRectToView(const CGRect& rect, const Ref<UIView>& view) const;
  CGRect convertRectFromView(const CGRect& rect, const Ref<UIView>& view) const;

  /// e.g. "<UIView: 0x1234; frame = (0 0; 100 50); tag = 3>"
  std::string description() const override;

  /// The key-value coded properties and the selectors other libraries send to views.
  static void declareRuntimeFace(objc::ClassDeclaration<UIView>& d);

 protected:
  /// The interaction value a view of the class starts with.
  virtual bool defaultUserInteractionEnabled() const { return true; }

 private:
  friend class LayoutEngine;
  friend class NSLayoutConstraint;

  UIView* rootView();
  LayoutEngine& layoutEngine();
  /// Constraints held here that name `view` or a view inside it are
  /// deactivated.
  void removeConstraintsNaming(const UIView& view, LayoutEngine* engine);
  void constraintDidChange(NSLayoutConstraint& constraint);
  void frameDidChange(bool sizeChanged);
  void insertSubviewNextTo(const Ref<UIView>& view, const Ref<UIView>& sibling, NSInteger offset);
  /// Where this view's bounds origin lies in its root's bounds.
  CGPoint offsetInRootSpace(const UIView** root) const;

  CGRect frame_;
  CGPoint boundsOrigin_;
  bool hidden_ = false;
  NSInteger tag_ = 0;
  std::optional<bool> userInteractionEnabled_;
  UIViewContentMode contentMode_ = UIViewContentModeScaleToFill;
  Ref<UIColor> backgroundColor_;
  Ref<CALayer> layer_;

  WeakRef<UIView> superview_;
  WeakRef<NSObject> modelObject_, viewDelegate_;
  std::vector<Ref<UIView>> subviews_;

  bool translatesAutoresizingMask_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  std::vector<Ref<NSLayoutConstraint>> constraints_;
  Ref<UILayoutGuide> safeAreaGuide_, marginsGuide_;
  UIEdgeInsets safeAreaInsets_;
  UIEdgeInsets layoutMargins_{8, 8, 8, 8};
  UILayoutPriority hugging_[2] = {UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow};
  UILayoutPriority compressionResistance_[2] = {UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh};

  /// Only on a root, made on first need. Declared last so that it goes
  /// first, while the views it refers to still exist.
  std::unique_ptr<LayoutEngine> engine_;
};
