// The UICollectionViewDataSource, UICollectionViewDelegate and
// UICollectionViewDelegateFlowLayout callbacks of a model.
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+CollectionViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "logging/Log.h"

namespace {

/// A call with the collection's view model first, then `values`.
template <class Protocol> VXFoundationCallbackCall gridCall(const VXModel& model, std::string_view selector,
                                                            const Ref<UICollectionView>& collectionView,
                                                            VXInvocation::Arguments values) {
  // The call is only built here; each caller chooses how to run it (invoke, invokeForNumber,
  // invokeAndGetReturnedObject or a canRun check first), so one helper serves the datasource,
  // delegate and flow-layout interfaces alike, always with VXCollectionView as the view model's
  // class.
  return VXFoundationCallbackCall(model, Protocol::functionInterface(selector), collectionView,
                                  VXCollectionView::staticClass(), std::move(values));
}

// The item comes first and the section second, and the functions receive them in that order: item
// 5 of section 2 gives {5, 2}. The item-size callback appends these two after the layout.
VXInvocation::Arguments itemAndSection(const Ref<NSIndexPath>& indexPath) {
  return {VXFoundationCallbackIndex(indexPath->item()), VXFoundationCallbackIndex(indexPath->section())};
}

/// A delegate question about an item: the number's truth, true by default.
bool askItem(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
             const Ref<NSIndexPath>& indexPath) {
  // invokeForNumber gives null both when the model has no such function and when it answers
  // something that is not a number. In either case the answer is true, so highlighting or
  // selection goes ahead unless the model answers a false number, such as 0.
  Ref<NSNumber> answer =
      gridCall<VXCollectionViewDelegateProtocol>(model, selector, collectionView, itemAndSection(indexPath))
          .invokeForNumber();
  return answer ? answer->boolValue() : true;
}

// A notification only: whatever the function answers is dropped.
void tellItem(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
              const Ref<NSIndexPath>& indexPath) {
  gridCall<VXCollectionViewDelegateProtocol>(model, selector, collectionView, itemAndSection(indexPath)).invoke();
}

/// A flow-layout size: the returned VXSize, else `fallback`.
CGSize sizeFrom(const VXFoundationCallbackCall& call, CGSize fallback) {
  // The cast is null when the answer is not a VXSize, so a function that answers a number falls
  // back exactly like a missing one.
  auto size = cast<VXSize>(call.invokeAndGetReturnedObject());
  return size ? size->toCGSize() : fallback;
}

/// A flow-layout spacing for the section: the number at double precision, else 10.
CGFloat spacing(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
                const Ref<UICollectionViewLayout>& layout, NSInteger section) {
  // Arguments go in the order layout, then section. A missing function or a non-number answer
  // yields 10 points for both line and interitem spacing.
  Ref<NSNumber> value = gridCall<VXCollectionViewDelegateFlowLayout>(model, selector, collectionView,
                                                                     {layout, VXFoundationCallbackIndex(section)})
                            .invokeForNumber();
  return value ? value->doubleValue() : 10.0;
}

// The fallback is CGSizeZero, so a header or footer takes no room unless the model answers a
// VXSize for that section.
CGSize sectionSize(const VXModel& model, std::string_view selector, const Ref<UICollectionView>& collectionView,
                   const Ref<UICollectionViewLayout>& layout, NSInteger section) {
  return sizeFrom(gridCall<VXCollectionViewDelegateFlowLayout>(model, selector, collectionView,
                                                               {layout, VXFoundationCallbackIndex(section)}),
                  CGSizeZero);
}

/// The identifier of the cells of items that have no cell model: plain
/// collection cells, registered on the first such item.
constexpr const char* kEmptyCellIdentifier = "EmptyCollectionViewCell";

// The class is registered lazily, the first time any item of this collection view needs an empty
// cell. The check keeps later empty items from registering it again. Failures during dequeue are
// recorded in the caller's `reuse` rather than stopping the dequeue.
Ref<UICollectionViewCell> emptyCell(UICollectionView& collectionView, const Ref<NSIndexPath>& indexPath,
                                    FirstFailure& reuse) {
  if (!collectionView.hasRegisteredClassForIdentifier(kEmptyCellIdentifier))
    collectionView.registerClassForCellWithReuseIdentifier(UICollectionViewCell::staticClass(), kEmptyCellIdentifier);
  return collectionView.dequeueReusableCellWithReuseIdentifierForIndexPath(kEmptyCellIdentifier, indexPath, reuse);
}

}  // namespace

// The section is passed as an index. With no function or no number, the section has 0 items and
// shows nothing.
NSInteger VXModelCollectionViewCallbacks::collectionViewNumberOfItemsInSection(
    VXModel* model, const Ref<UICollectionView>& collectionView, NSInteger section) {
  Ref<NSNumber> items =
      gridCall<VXCollectionViewDatasourceProtocol>(*model, "collectionView:numberOfItemsInSection:", collectionView,
                                                   {VXFoundationCallbackIndex(section)})
          .invokeForNumber();
  return items ? items->integerValue() : 0;
}

// Only the view model is passed. A missing answer gives 0 sections, so the grid stays empty until
// the model implements this function.
NSInteger VXModelCollectionViewCallbacks::numberOfSectionsInCollectionView(
    VXModel* model, const Ref<UICollectionView>& collectionView) {
  Ref<NSNumber> sections =
      gridCall<VXCollectionViewDatasourceProtocol>(*model, "numberOfSectionsInCollectionView:", collectionView, {})
          .invokeForNumber();
  return sections ? sections->integerValue() : 0;
}

Ref<UICollectionViewCell> VXModelCollectionViewCallbacks::collectionViewCellForItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  // The call is built once and reused for both the canRun check and the invocation.
  const auto call = gridCall<VXCollectionViewDatasourceProtocol>(
      *model, "collectionView:cellForItemAtIndexPath:", collectionView, itemAndSection(indexPath));
  // The item gets its cell whatever the app's code does: a function that
  // fails gives no cell model, and a reused host whose "prepareForReuse"
  // fails still shows the new one. Then the first failure goes on, the
  // grid keeping the cell it dequeued.
  FirstFailure failure;
  // cellModel stays null when the model has no function, when the function fails inside
  // failure.run, or when it answers something other than a VXCell. All three cases lead to the
  // empty-cell path below.
  Ref<VXCell> cellModel;
  if (call.canRun()) failure.run([&] { cellModel = cast<VXCell>(call.invokeAndGetReturnedObject()); });
  if (cellModel) {
    // The cell model's indexer is pointed at this model before the cell model is hosted.
    cellModel->objectUniqueIdIndexer()->setObject(model->selfRef());
    Ref<UICollectionViewCell> cell;
    failure.run([&] {
      // `failure` is passed into the dequeue so that a failure while reusing the host is recorded
      // while a cell is still handed back.
      cell = collectionView->dequeueReusableCellWithReuseIdentifierForIndexPath(
          UIMasterCollectionViewCell::reuseIdentifier, indexPath, failure);
    });
    // The cast is null if the dequeue gave no cell or a cell that is not a
    // UIMasterCollectionViewCell. Then the code falls through with cellModel set, and the log
    // reports that no cell can host it.
    if (auto host = cast<UIMasterCollectionViewCell>(cell)) {
      failure.run([&] {
        // The place object lives only for this lambda, so it names exactly the span in which
        // setVxCell runs.
        const FailureInjection::NativePlace place("a grid's cell from the app: the template's awakeFromNib");
        host->setVxCell(cellModel);
      });
      // Recorded failures go on only here, after the host already shows the new cell model.
      failure.rethrow();
      return cell;
    }
  }
  // For example, a model with no cell function at item 3 of section 0 logs "... gives no cell
  // model to show for item 3 of section 0; the item stays empty".
  VXFLog::log()->info(
      "The model " + model->uniqueId() +
      (cellModel ? " gives a cell model that no cell can host for item " : " gives no cell model to show for item ") +
      std::to_string(indexPath->item()) + " of section " + std::to_string(indexPath->section()) +
      "; the item stays empty");
  // UIKit takes only cells the collection view dequeued. A host would keep
  // the cell model it showed for another item, so the item takes an empty
  // cell of its own kind.
  Ref<UICollectionViewCell> cell;
  // The empty cell is dequeued under failure.run, with the same record passed along, so a failure
  // here still comes after earlier ones and is rethrown only once, on the next line.
  failure.run([&] { cell = emptyCell(*collectionView, indexPath, failure); });
  failure.rethrow();
  return cell;
}

// The should-callbacks go through askItem, so a model without the function lets the action
// proceed.
bool VXModelCollectionViewCallbacks::collectionViewShouldHighlightItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  return askItem(*model, "collectionView:shouldHighlightItemAtIndexPath:", collectionView, indexPath);
}

// The did-callbacks go through tellItem: a notification with no answer.
void VXModelCollectionViewCallbacks::collectionViewDidHighlightItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  tellItem(*model, "collectionView:didHighlightItemAtIndexPath:", collectionView, indexPath);
}

void VXModelCollectionViewCallbacks::collectionViewDidUnhighlightItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  tellItem(*model, "collectionView:didUnhighlightItemAtIndexPath:", collectionView, indexPath);
}

bool VXModelCollectionViewCallbacks::collectionViewShouldSelectItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  return askItem(*model, "collectionView:shouldSelectItemAtIndexPath:", collectionView, indexPath);
}

void VXModelCollectionViewCallbacks::collectionViewDidSelectItemAtIndexPath(VXModel* model,
                                                                            const Ref<UICollectionView>& collectionView,
                                                                            const Ref<NSIndexPath>& indexPath) {
  tellItem(*model, "collectionView:didSelectItemAtIndexPath:", collectionView, indexPath);
}

bool VXModelCollectionViewCallbacks::collectionViewShouldDeselectItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  return askItem(*model, "collectionView:shouldDeselectItemAtIndexPath:", collectionView, indexPath);
}

void VXModelCollectionViewCallbacks::collectionViewDidDeselectItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<NSIndexPath>& indexPath) {
  tellItem(*model, "collectionView:didDeselectItemAtIndexPath:", collectionView, indexPath);
}

CGSize VXModelCollectionViewCallbacks::collectionViewLayoutSizeForItemAtIndexPath(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
    const Ref<NSIndexPath>& indexPath) {
  // The layout leads, then the item and section are moved in after it: item 5 of section 2 gives
  // {layout, 5, 2}. The temporary vector lives for the whole loop, so moving out of its elements
  // is sound.
  VXInvocation::Arguments values{layout};
  for (id& value : itemAndSection(indexPath)) values.push_back(std::move(value));
  // The fallback is 50 by 50 points when there is no function or the answer is not a VXSize.
  return sizeFrom(gridCall<VXCollectionViewDelegateFlowLayout>(
                      *model, "collectionView:layout:sizeForItemAtIndexPath:", collectionView, std::move(values)),
                  CGSize{50, 50});
}

// Like the interitem spacing below, this defaults to 10 through the spacing helper.
CGFloat VXModelCollectionViewCallbacks::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
    NSInteger section) {
  return spacing(*model, "collectionView:layout:minimumLineSpacingForSectionAtIndex:", collectionView, layout, section);
}

CGFloat VXModelCollectionViewCallbacks::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
    NSInteger section) {
  return spacing(*model, "collectionView:layout:minimumInteritemSpacingForSectionAtIndex:", collectionView, layout,
                 section);
}

// Header and footer sizes both default to zero through sectionSize.
CGSize VXModelCollectionViewCallbacks::collectionViewLayoutReferenceSizeForHeaderInSection(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
    NSInteger section) {
  return sectionSize(*model, "collectionView:layout:referenceSizeForHeaderInSection:", collectionView, layout, section);
}

CGSize VXModelCollectionViewCallbacks::collectionViewLayoutReferenceSizeForFooterInSection(
    VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
    NSInteger section) {
  return sectionSize(*model, "collectionView:layout:referenceSizeForFooterInSection:", collectionView, layout, section);
}

// Each selector string here is the same one its function passes to gridCall, so the runtime
// selector and the name of the model's function match.
void VXModelCollectionViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelCollectionViewCallbacks;
  d.method("collectionView:numberOfItemsInSection:", &C::collectionViewNumberOfItemsInSection);
  d.method("numberOfSectionsInCollectionView:", &C::numberOfSectionsInCollectionView);
  d.method("collectionView:cellForItemAtIndexPath:", &C::collectionViewCellForItemAtIndexPath);
  d.method("collectionView:shouldHighlightItemAtIndexPath:", &C::collectionViewShouldHighlightItemAtIndexPath);
  d.method("collectionView:didHighlightItemAtIndexPath:", &C::collectionViewDidHighlightItemAtIndexPath);
  d.method("collectionView:didUnhighlightItemAtIndexPath:", &C::collectionViewDidUnhighlightItemAtIndexPath);
  d.method("collectionView:shouldSelectItemAtIndexPath:", &C::collectionViewShouldSelectItemAtIndexPath);
  d.method("collectionView:didSelectItemAtIndexPath:", &C::collectionViewDidSelectItemAtIndexPath);
  d.method("collectionView:shouldDeselectItemAtIndexPath:", &C::collectionViewShouldDeselectItemAtIndexPath);
  d.method("collectionView:didDeselectItemAtIndexPath:", &C::collectionViewDidDeselectItemAtIndexPath);
  d.method("collectionView:layout:sizeForItemAtIndexPath:", &C::collectionViewLayoutSizeForItemAtIndexPath);
  d.method("collectionView:layout:minimumLineSpacingForSectionAtIndex:",
           &C::collectionViewLayoutMinimumLineSpacingForSectionAtIndex);
  d.method("collectionView:layout:minimumInteritemSpacingForSectionAtIndex:",
           &C::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex);
  d.method("collectionView:layout:referenceSizeForHeaderInSection:",
           &C::collectionViewLayoutReferenceSizeForHeaderInSection);
  d.method("collectionView:layout:referenceSizeForFooterInSection:",
           &C::collectionViewLayoutReferenceSizeForFooterInSection);
}
