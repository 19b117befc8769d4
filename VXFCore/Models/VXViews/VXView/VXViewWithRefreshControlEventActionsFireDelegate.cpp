/*
 * Connects a list view's UIRefreshControl to that view's refresh-control event actions.
 * attachRefreshControl builds and initialises the delegate and creates a new control. It makes the
 * control's value-changed event send "fireAllRefreshControlEventActions" to the delegate, installs
 * the control on the scroll view and returns the delegate for the view to keep. On each pull the
 * delegate resolves its weak view and model and fires the view's current list in that model.
 * declareRuntimeFace exposes the action and the initialiser to the runtime.
 */
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIRefreshControl.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

Ref<VXViewWithRefreshControlEventActionsFireDelegate> VXViewWithRefreshControlEventActionsFireDelegate::initWithView(
    const Ref<VXView>& view, const Ref<VXModel>& parentModel) {
  // Checked once here, so that fireAllRefreshControlEventActions can cast without testing again.
  if (!dynamic_cast<const VXViewWithRefreshControlEventActionsProtocol*>(view.get()))
    fatalError("The view of a refresh control delegate must keep refresh control event actions");
  view_ = view;
  parentModel_ = parentModel;
  // Returns the same object, so the runtime initialiser declared below can answer it.
  return selfRef();
}

Ref<VXViewWithRefreshControlEventActionsFireDelegate>
VXViewWithRefreshControlEventActionsFireDelegate::attachRefreshControl(const Ref<VXView>& view,
                                                                       const Ref<VXModel>& parentModel,
                                                                       UIScrollView& scrollView) {
  // Created with make_shared and initialised in one expression, because the plain runtime init is
  // withheld.
  auto delegate = std::make_shared<VXViewWithRefreshControlEventActionsFireDelegate>()->initWithView(view, parentModel);
  Ref<UIRefreshControl> control = UIRefreshControl::refreshControl();
  // This selector must match the method name registered in declareRuntimeFace, or the event finds
  // no method to call.
  control->addTargetActionForControlEvents(delegate, "fireAllRefreshControlEventActions", UIControlEventValueChanged);
  scrollView.setRefreshControl(control);
  // The caller keeps this delegate; the header assigns it to the view.
  return delegate;
}

void VXViewWithRefreshControlEventActionsFireDelegate::fireAllRefreshControlEventActions() {
  Ref<VXView> view = view_.lock();
  Ref<VXModel> model = parentModel_.lock();
  // Both weak references are locked before any firing, so the view and the model stay alive for
  // the whole run.
  if (!view || !model) return;
  auto* list = dynamic_cast<const VXViewWithRefreshControlEventActionsProtocol*>(view.get());
  // allRefreshControlEventActions returns a copy, so actions that edit the list while firing do
  // not change this run.
  EventAction::fireEventActions(list->allRefreshControlEventActions(), model);
}

void VXViewWithRefreshControlEventActionsFireDelegate::declareRuntimeFace(
    objc::ClassDeclaration<VXViewWithRefreshControlEventActionsFireDelegate>& d) {
  // Withholding init means the only way to build one from the runtime is the two-argument
  // initialiser below.
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("fireAllRefreshControlEventActions",
           &VXViewWithRefreshControlEventActionsFireDelegate::fireAllRefreshControlEventActions);
  d.method("initWithVxViewWithRefreshControlEventActions:parentModel:",
           &VXViewWithRefreshControlEventActionsFireDelegate::initWithView);
}
