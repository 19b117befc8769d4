#pragma once
// What every view class over one kind of UIKit view shares: the typed view,
// the way its UIKit view is made, the initialiser it refuses, and the
// "view" selector answered with the UIKit class.
//
//   class VXButton;
//   extern template class VXTypedView<VXButton, UIButton, VXControl>;
//   class VXButton : public VXTypedView<VXButton, UIButton, VXControl> {
//     VX_OBJECT(VXButton, VXControl)
//    public:
//     Ref<UIButton> buttonView() const { return typedUIView(); }
//     ...
//   };
//   // VXButton.cpp
//   template class VXTypedView<VXButton, UIButton, VXControl>;
//
// The template is no runtime class: VX_OBJECT still names the runtime
// superclass (here VXControl), so class names, superclasses and selectors
// are those the class declares. A class:
// - keeps its own name for the typed view, which `view()` answers too;
// - binds "view" to the typed view with `declareTypedView(d)` in its
//   `declareRuntimeFace`, so property chains such as "view.titleLabel"
//   resolve with the UIKit class;
// - picks how its UIKit view is made from a frame: by VXView's name rule
//   (the default: "VXButton" gives UIButton, and a runtime subclass gets the
//   UIKit class of its own name), as a new `UIKitView`
//   (`VXEmptyUIView::typed`, where the name finds no class or the wrong
//   one), or by overriding `emptyUIViewWithFrame` where the view needs more
//   than a frame; a class with a way of its own (the typed view or an
//   override) shows it to the runtime as "emptyUIViewWithFrame:" with
//   `declareEmptyUIView(d)`, and a class that follows the name rule does
//   not answer that selector;
// - refuses `initWithView` by declaring the broken invariant's message as
//   `static constexpr const char* kRefusedInitWithView`.
//
// The members are made once, in the class's own unit, and declared made
// elsewhere by the `extern template` before the class, so a unit that
// includes the class's header needs no UIKit header. Main thread only, as
// every view model.
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

/// How a typed view makes its UIKit view from a frame.
enum class VXEmptyUIView {
  /// VXView's rule: the UIKit class named like the runtime class.
  byName,
  /// A new view of the template's UIKit class.
  typed,
};

template <class Self, class UIKitView, class Base, VXEmptyUIView emptyUIView = VXEmptyUIView::byName> class VXTypedView
    : public Base {
 public:
  /// The UIKit view, which must be a UIKitView: a view of another class is a
  /// broken invariant (a failed forced cast).
  Ref<UIKitView> typedUIView() const;
  Ref<UIView> view() const override;
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;
  /// A broken invariant with the class's message where the class refuses
  /// it; otherwise the base's.
  id initWithView(const Ref<UIView>& view) override;

 protected:
  /// Binds "view" to the typed view, for instances of Self.
  template <class Declaration> static void declareTypedView(Declaration& d) {
    d.method(
        "view", +[](Self* self) { return self->typedUIView(); });
  }
  /// Binds "emptyUIViewWithFrame:" to the class's own way of making its
  /// UIKit view (the most derived override answers).
  template <class Declaration> static void declareEmptyUIView(Declaration& d) {
    d.method(
        "emptyUIViewWithFrame:",
        +[](Self* self, CGRect frame) { return static_cast<const VXView*>(self)->emptyUIViewWithFrame(frame); });
  }
};

template <class Self, class UIKitView, class Base, VXEmptyUIView emptyUIView>
Ref<UIKitView> VXTypedView<Self, UIKitView, Base, emptyUIView>::typedUIView() const {
  return this->template typedView<UIKitView>();
}

template <class Self, class UIKitView, class Base, VXEmptyUIView emptyUIView>
Ref<UIView> VXTypedView<Self, UIKitView, Base, emptyUIView>::view() const {
  return typedUIView();
}

template <class Self, class UIKitView, class Base, VXEmptyUIView emptyUIView>
Ref<UIView> VXTypedView<Self, UIKitView, Base, emptyUIView>::emptyUIViewWithFrame(const CGRect& frame) const {
  if constexpr (emptyUIView == VXEmptyUIView::typed) return UIKitView::template viewWithFrame<UIKitView>(frame);
  else return Base::emptyUIViewWithFrame(frame);
}

template <class Self, class UIKitView, class Base, VXEmptyUIView emptyUIView>
id VXTypedView<Self, UIKitView, Base, emptyUIView>::initWithView([[maybe_unused]] const Ref<UIView>& view) {
  if constexpr (requires { Self::kRefusedInitWithView; }) fatalError(Self::kRefusedInitWithView);
  else return Base::initWithView(view);
}
