#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXViews/VXView/VXView.h"

void ObjectUniqueIdIndexer::removeVXViewAndSubviews(const Ref<VXView>& view) {
  for (const Ref<VXView>& subview : view->subviews()) removeVXViewAndSubviews(subview);
  remove(*view);
}

void ObjectUniqueIdIndexer::reIndexVXView(const Ref<VXView>& view) {
  setObject(view);
  for (const Ref<VXView>& subview : view->subviews()) reIndexVXView(subview);
}
