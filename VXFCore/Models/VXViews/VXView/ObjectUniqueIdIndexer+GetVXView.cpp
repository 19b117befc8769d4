/*
 * Implements the registry's operations on view trees. It indexes or removes a view model together
 * with all its subviews by recursion, and finds the model that owns a given UIKit view.
 */
#include "VXFCore/Models/VXViews/VXView/ObjectUniqueIdIndexer+GetVXView.h"

#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

// Children are removed before their parent, depth first.
void ObjectUniqueIdIndexer::removeVXViewAndSubviews(const Ref<VXView>& view) {
  for (const Ref<VXView>& subview : view->subviews()) removeVXViewAndSubviews(subview);
  remove(*view);
}

void ObjectUniqueIdIndexer::reIndexVXView(const Ref<VXView>& view) {
  setObject(view);
  for (const Ref<VXView>& subview : view->subviews()) reIndexVXView(subview);
}

// Every entry is scanned. Entries whose model is gone or is not a VXView are skipped, and the
// first model matching both the view and the class is returned.
Ref<VXView> ObjectUniqueIdIndexer::getVXViewOf(const Ref<UIView>& view, ObjCClass* viewModelClass) const {
  if (!view) return nullptr;
  for (const auto& [uniqueId, box] : entries_) {
    auto model = cast<VXView>(box.weakObject());
    if (model && model->storedView() == view && model->objcClass()->isSubclassOfClass(viewModelClass)) return model;
  }
  return nullptr;
}

void ObjectUniqueIdIndexerVXViewMethods::declareRuntimeFace(objc::ClassDeclaration<ObjectUniqueIdIndexer>& d) {
  using I = ObjectUniqueIdIndexer;
  d.method("reIndexVXView:", objc::nonNull<&I::reIndexVXView>);
  d.method("removeVXViewAndSubviews:", objc::nonNull<&I::removeVXViewAndSubviews>);
}
