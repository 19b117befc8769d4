#pragma once
// The model of a scrollable area: a view over a UIScrollView, with the
// model that is the scroll view's delegate (weakly held; every assignment
// makes it the UIScrollView's delegate) and the scrolling settings of the
// app description. The delegate model answers the scroll callbacks with
// its user functions.
//
// Archive, beside the view keys: "delegateUniqueId" (queued as an
// after-setup invocation of the delegate setter, resolved among the live
// objects when the screen runs it) and the nine booleans and integer of
// the settings, each applied only when of its type and always written
// back through the described getters. Whether scrolling is on, the
// offset and the drag state are not archived.
//
// Runtime: "VXScrollView", adopting HasExpectedVXFoundationProtocolsProtocol;
// its face is listed in docs/runtime-faces.md.
#include <vector>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNumber;
class UIScrollView;
class VXProtocol;

class VXScrollView;
extern template class VXTypedView<VXScrollView, UIScrollView, VXView>;

class VXScrollView : public VXTypedView<VXScrollView, UIScrollView, VXView> {
  VX_OBJECT(VXScrollView, VXView)
 public:
  VXScrollView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  /// `view` must be a UIScrollView.
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIScrollView (or a subclass).
  Ref<UIScrollView> scrollView() const { return typedUIView(); }

  Ref<VXModel> scrollViewDelegate() const { return scrollViewDelegate_.lock(); }
  void setScrollViewDelegate(const Ref<VXModel>& delegate);

  /// A new VXScrollViewDelegateProtocol.
  virtual std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;
  /// The model becomes the delegate (none clears it).
  virtual void setAllFoundationProtocolsTo(const Ref<VXModel>& model);

  Ref<NSNumber> getIndicatorStyleRawValue() const;
  /// The number's integer value, unchecked, as the platform takes it.
  void setIndicatorStyleWith(const Ref<NSNumber>& style);
  void setContentOffsetWithXYAnimated(const Ref<NSNumber>& x, const Ref<NSNumber>& y, bool animated);
  /// The offset narrowed to 32 bits.
  Ref<NSNumber> getContentOffsetX() const;
  Ref<NSNumber> getContentOffsetY() const;

  static void declareRuntimeFace(VXClassDeclaration<VXScrollView>& d);

 private:
  WeakRef<VXModel> scrollViewDelegate_;
};
