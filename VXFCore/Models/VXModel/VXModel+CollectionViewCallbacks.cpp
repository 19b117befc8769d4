// The UICollectionViewDataSource, UICollectionViewDelegate and
// UICollectionViewDelegateFlowLayout callbacks of a model.
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSNumber.h"
#include "Log.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXViews/UIMasterCollectionViewCell.h"
#include "Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewFlowLayout.h"

namespace {

/// A call with the collection's view model first, then `values`.
template <class Protocol>
VXFoundationCallbackCall gridCall(const VXModel& model, std::string_view selector,
                                  const Ref<UICollectionView>& collectionView, VXInvocation::Arguments values) {
  // The template argument picks which protocol supplies the function interface for the selector,
  // so one helper serves the data source, delegate and flow-layout callbacks;
  // VXCollectionView::staticClass() goes with the UIKit collection view so the call can lead with
  // the collection's view model.
  return VXFoundationCallbackCall(model, Protocol::functionInterface(selector), collectionView,
                                  VXCollectionView::staticClass(), std::move(values));
}

// Item comes before section: item 3 of section 1 becomes the arguments (3, 1), the order every
// item callback here passes on to the model's function.
VXInvocation::Arguments itemAndSection(const Ref<NSIndexPath>& indexPath) {
  return {VXFoundationCallbackIndex(indexPath->item()), VXFoundationCallbackIndex(indexPath->section())};
}

/// A delegate question about an item: the number's truth, true by default.
bool askItem(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
             const Ref<NSIndexPath>& indexPath) {
  // A yes/no question goes through invokeForNumber, so the model's function has to answer with a
  // number for its answer to count.
  Ref<NSNumber> answer =
      gridCall<VXCollectionViewDelegateProtocol>(model, selector, collectionView, itemAndSection(indexPath))
          .invokeForNumber();
  // With no function or no number the answer is true, so UIKit highlights, selects and deselects
  // as usual unless the model answers false.
  return answer ? answer->boolValue() : true;
}

// A notification only: whatever the model's function returns is dropped.
void tellItem(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
              const Ref<NSIndexPath>& indexPath) {
  gridCall<VXCollectionViewDelegateProtocol>(model, selector, collectionView, itemAndSection(indexPath)).invoke();
}

/// A flow-layout size: the returned VXSize, else `fallback`.
CGSize sizeFrom(const VXFoundationCallbackCall& call, CGSize fallback) {
  // An answer that is not a VXSize, or no answer at all, falls back, so a function answering a
  // number still gets the fallback size.
  auto size = cast<VXSize>(call.invokeAndGetReturnedObject());
  return size ? size->toCGSize() : fallback;
}

/// A flow-layout spacing for the section: the number at double precision, else 10.
CGFloat spacing(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
                const Ref<UICollectionViewLayout>& layout, NSInteger section) {
  // A spacing function receives the layout first, then the section index.
  Ref<NSNumber> value = gridCall<VXCollectionViewDelegateFlowLayout>(model, selector, collectionView,
                                                                     {layout, VXFoundationCallbackIndex(section)})
                            .invokeForNumber();
  // No number gives 10 points; a number is read through doubleValue, so an answer of 12.5 stays
  // 12.5.
  return value ? value->doubleValue() : 10.0;
}

CGSize sectionSize(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
                   const Ref<UICollectionViewLayout>& layout, NSInteger section) {
  // Header and footer sizes fall back to zero, which a flow layout takes as no header or footer
  // for that section.
  return sizeFrom(gridCall<VXCollectionViewDelegateFlowLayout>(model, selector, collectionView,
                                                               {layout, VXFoundationCallbackIndex(section)}),
                  CGSizeZero);
}

}  // namespace

NSInteger VXModel::collectionViewNumberOfItemsInSection(const Ref<UICollectionView>& collectionView,
                                                        NSInteger section) const {
  // With no answer the section reports 0 items and shows nothing.
  Ref<NSNumber> items = gridCall<VXCollectionViewDatasourceProtocol>(*this, "collectionView:numberOfItemsInSection:",
                                                                     collectionView, {VXFoundationCallbackIndex(section)})
                            .invokeForNumber();
  return items ? items->integerValue() : 0;
}

NSInteger VXModel::numberOfSectionsInCollectionView(const Ref<UICollectionView>& collectionView) const {
  // No values beyond the collection view itself are passed; no answer means 0 sections, so the
  // collection view stays empty.
  Ref<NSNumber> sections =
      gridCall<VXCollectionViewDatasourceProtocol>(*this, "numberOfSectionsInCollectionView:", collectionView, {})
          .invokeForNumber();
  return sections ? sections->integerValue() : 0;
}

Ref<UICollectionViewCell> VXModel::collectionViewCellForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                                        const Ref<NSIndexPath>& indexPath) const {
  // The call is built once so that it can be checked with canRun() before it is invoked.
  const auto call = gridCall<VXCollectionViewDatasourceProtocol>(*this, "collectionView:cellForItemAtIndexPath:",
                                                                 collectionView, itemAndSection(indexPath));
  // The function runs only when canRun() holds; when it cannot run, or answers anything but a
  // VXCell, cellModel stays null.
  auto cellModel = call.canRun() ? cast<VXCell>(call.invokeAndGetReturnedObject()) : nullptr;
  // This model is indexed in the cell model's registry under its unique id, so the cell's side can
  // look this model up by that id.
  if (cellModel) cellModel->objectUniqueIdIndexer()->setObject(selfRef());
  // UIKit takes only cells the collection view dequeued, so a missing cell
  // model still gets one, left empty.
  Ref<UICollectionViewCell> cell = collectionView->dequeueReusableCellWithReuseIdentifierForIndexPath(
      UIMasterCollectionViewCell::reuseIdentifier, indexPath);
  // The cast fails when the dequeued cell is not a UIMasterCollectionViewCell, and such a cell is
  // returned without a model, logged like a missing cell model.
  auto host = cast<UIMasterCollectionViewCell>(cell);
  if (cellModel && host) host->setVxCell(cellModel);
  else
    VXFLog::log()->info("The model " + uniqueId() + " gives no cell model to show for item " +
                        std::to_string(indexPath->item()) + " of section " + std::to_string(indexPath->section()) +
                        "; the item stays empty");
  // A dequeued cell is returned in every case, filled or not.
  return cell;
}

bool VXModel::collectionViewShouldHighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                           const Ref<NSIndexPath>& indexPath) const {
  // Like the other should-questions, this defaults to true through askItem.
  return askItem(*this, "collectionView:shouldHighlightItemAtIndexPath:", collectionView, indexPath);
}

void VXModel::collectionViewDidHighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                        const Ref<NSIndexPath>& indexPath) const {
  // The did-callbacks below only notify the model and return nothing to UIKit.
  tellItem(*this, "collectionView:didHighlightItemAtIndexPath:", collectionView, indexPath);
}

void VXModel::collectionViewDidUnhighlightItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                          const Ref<NSIndexPath>& indexPath) const {
  tellItem(*this, "collectionView:didUnhighlightItemAtIndexPath:", collectionView, indexPath);
}

bool VXModel::collectionViewShouldSelectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                        const Ref<NSIndexPath>& indexPath) const {
  return askItem(*this, "collectionView:shouldSelectItemAtIndexPath:", collectionView, indexPath);
}

void VXModel::collectionViewDidSelectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                     const Ref<NSIndexPath>& indexPath) const {
  tellItem(*this, "collectionView:didSelectItemAtIndexPath:", collectionView, indexPath);
}

bool VXModel::collectionViewShouldDeselectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                          const Ref<NSIndexPath>& indexPath) const {
  return askItem(*this, "collectionView:shouldDeselectItemAtIndexPath:", collectionView, indexPath);
}

void VXModel::collectionViewDidDeselectItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                       const Ref<NSIndexPath>& indexPath) const {
  tellItem(*this, "collectionView:didDeselectItemAtIndexPath:", collectionView, indexPath);
}

CGSize VXModel::collectionViewLayoutSizeForItemAtIndexPath(const Ref<UICollectionView>& collectionView,
                                                           const Ref<UICollectionViewLayout>& layout,
                                                           const Ref<NSIndexPath>& indexPath) const {
  // The layout comes first and item and section are appended after it: item 2 of section 0 gives
  // (layout, 2, 0).
  VXInvocation::Arguments values{layout};
  for (id& value : itemAndSection(indexPath)) values.push_back(std::move(value));
  // Without a VXSize answer each item is 50 by 50 points.
  return sizeFrom(gridCall<VXCollectionViewDelegateFlowLayout>(*this, "collectionView:layout:sizeForItemAtIndexPath:",
                                                               collectionView, std::move(values)),
                  CGSize{50, 50});
}

CGFloat VXModel::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(const Ref<UICollectionView>& collectionView,
                                                                         const Ref<UICollectionViewLayout>& layout,
                                                                         NSInteger section) const {
  // Line and interitem spacing share the 10-point fallback of spacing.
  return spacing(*this, "collectionView:layout:minimumLineSpacingForSectionAtIndex:", collectionView, layout, section);
}

CGFloat VXModel::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
    const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout, NSInteger section) const {
  return spacing(*this, "collectionView:layout:minimumInteritemSpacingForSectionAtIndex:", collectionView, layout,
                 section);
}

CGSize VXModel::collectionViewLayoutReferenceSizeForHeaderInSection(const Ref<UICollectionView>& collectionView,
                                                                    const Ref<UICollectionViewLayout>& layout,
                                                                    NSInteger section) const {
  // Header and footer both go through sectionSize and fall back to CGSizeZero.
  return sectionSize(*this, "collectionView:layout:referenceSizeForHeaderInSection:", collectionView, layout, section);
}

CGSize VXModel::collectionViewLayoutReferenceSizeForFooterInSection(const Ref<UICollectionView>& collectionView,
                                                                    const Ref<UICollectionViewLayout>& layout,
                                                                    NSInteger section) const {
  return sectionSize(*this, "collectionView:layout:referenceSizeForFooterInSection:", collectionView, layout, section);
}
