#include "HasRootVXViewProtocol.h"

#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXViews/VXView/VXView.h"
#include "Runtime/ObjCRuntime.h"

void HasRootVXViewProtocol::updateRootVXViewFromUndo(VXModel& model, const Ref<VXView>& newRootVXView,
                                                     std::string_view storedRootKey) {
  Ref<ObjectUniqueIdIndexer> indexer = model.objectUniqueIdIndexer();
  if (auto oldRoot = cast<VXView>(model.performSelector("rootVXView"))) indexer->removeVXViewAndSubviews(oldRoot);
  model.setValueForKey(newRootVXView, storedRootKey);
  if (!newRootVXView) return;
  newRootVXView->setObjectUniqueIdIndexer(indexer);
  indexer->reIndexVXView(newRootVXView);
}
