#pragma once
// The target of a list view's refresh control: on its value-changed event
// ("fireAllRefreshControlEventActions") it fires the view's refresh-control
// actions, in order, in the screen or cell model that holds the view. It
// leaves the refresh control spinning: the app ends it. Both references
// are weak: the view keeps the delegate, and the model keeps the view.
#include "Platform/Runtime/ObjCClass.h"

class UIScrollView;
class VXModel;
class VXView;

class VXViewWithRefreshControlEventActionsFireDelegate : public NSObject {
  VX_OBJECT(VXViewWithRefreshControlEventActionsFireDelegate, NSObject)
 public:
  /// `view` must adopt VXViewWithRefreshControlEventActionsProtocol.
  Ref<VXViewWithRefreshControlEventActionsFireDelegate> initWithView(const Ref<VXView>& view,
                                                                     const Ref<VXModel>& parentModel);
  Ref<VXView> vxViewWithRefreshControlEventActions() const { return view_.lock(); }
  Ref<VXModel> parentModel() const { return parentModel_.lock(); }

  /// Gives `scrollView` (the UIKit view of `view`) a refresh control whose
  /// value-changed event fires `view`'s refresh-control actions in
  /// `parentModel`; answers the delegate, which the view keeps.
  static Ref<VXViewWithRefreshControlEventActionsFireDelegate> attachRefreshControl(const Ref<VXView>& view,
                                                                                    const Ref<VXModel>& parentModel,
                                                                                    UIScrollView& scrollView);

  /// Fires the list as it is now; nothing once the view or the model is gone.
  void fireAllRefreshControlEventActions();

  /// Registers the class and its action. Idempotent.
  static void declareRuntimeFace(objc::ClassDeclaration<VXViewWithRefreshControlEventActionsFireDelegate>& d);

 private:
  WeakRef<VXView> view_;
  WeakRef<VXModel> parentModel_;
};
