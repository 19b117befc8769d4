/*
 * Creates a delegate bound weakly to one list view and the model that holds it. On a table or
 * collection selection, it fires the view's select-item event actions with the selected index
 * path. The factory creates the object and then runs the initializer, which checks that the view
 * adopts the select-item protocol and that a model is given. Each selection rereads the view's
 * actions at that moment.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

using FireDelegate = AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate;

Ref<FireDelegate> FireDelegate::initWithAutomatedArrayVXView(const Ref<VXView>& view, const Ref<VXModel>& parentModel) {
  // A view without the select-item protocol, or a null model, stops the process here. This is why
  // the later cast in fireSelectItemEventActions needs no check.
  if (!dynamic_cast<const AutomatedArrayVXViewWithSelectItemEventActionsProtocol*>(view.get()))
    fatalError("The view of a select-item fire delegate must keep select-item event actions");
  if (!parentModel) fatalError("A select-item fire delegate needs the model its actions fire in");
  view_ = view;
  parentModel_ = parentModel;
  return selfRef();
}

Ref<FireDelegate> FireDelegate::fireDelegate(const Ref<VXView>& view, const Ref<VXModel>& parentModel) {
  return std::make_shared<FireDelegate>()->initWithAutomatedArrayVXView(view, parentModel);
}

void FireDelegate::fireSelectItemEventActions(const Ref<NSIndexPath>& indexPath) {
  // Both references are weak, so either may be gone by the time the user selects. In that case
  // nothing fires and nothing is reported.
  Ref<VXView> view = view_.lock();
  Ref<VXModel> model = parentModel_.lock();
  if (!view || !model) return;
  auto* list = dynamic_cast<const AutomatedArrayVXViewWithSelectItemEventActionsProtocol*>(view.get());
  const EventAction::ExtraFireValues selected = EventAction::SelectedAutomatedArrayIndexPath{indexPath};
  // The actions are fetched on each selection, so additions or removals made after setup take
  // effect. The index path goes only through the extra fire values.
  EventAction::fireEventActions(list->allSelectItemEventActions(), model, selected);
}

void FireDelegate::declareRuntimeFace(objc::ClassDeclaration<FireDelegate>& d) {
  d.adopts("UITableViewDelegate");
  d.adopts("UICollectionViewDelegate");
  // The plain init is withheld, so the only way to make the delegate is with its view and model.
  d.withholds("init");  // made only with its view and its model
  d.method("initWithAutomatedArrayVXView:parentModel:", &FireDelegate::initWithAutomatedArrayVXView);
  d.method(
      "tableView:didSelectRowAtIndexPath:", +[](FireDelegate* self, Ref<UIView>, Ref<NSIndexPath> indexPath) {
        self->fireSelectItemEventActions(indexPath);
      });
  d.method(
      "collectionView:didSelectItemAtIndexPath:", +[](FireDelegate* self, Ref<UIView>, Ref<NSIndexPath> indexPath) {
        self->fireSelectItemEventActions(indexPath);
      });
}
