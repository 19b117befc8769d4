/*
 * Shared body of the undo root-view swap for screens and cells. The old tree is first removed from
 * the model's unique-id index, so none of its ids stay behind. A null new root leaves the model
 * without a root.
 */
#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

void HasRootVXViewProtocol::updateRootVXViewFromUndo(VXModel& model, const Ref<VXView>& newRootVXView,
                                                     std::string_view storedRootKey) {
  Ref<ObjectUniqueIdIndexer> indexer = model.objectUniqueIdIndexer();
  if (auto oldRoot = cast<VXView>(model.performSelector("rootVXView"))) indexer->removeVXViewAndSubviews(oldRoot);
  model.setValueForKey(newRootVXView, storedRootKey);
  // No root to index, so the model keeps an empty slot.
  if (!newRootVXView) return;
  newRootVXView->setObjectUniqueIdIndexer(indexer);
  indexer->reIndexVXView(newRootVXView);
}
