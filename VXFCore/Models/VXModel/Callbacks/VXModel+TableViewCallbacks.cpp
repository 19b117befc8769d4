// The UITableViewDataSource and UITableViewDelegate callbacks of a model.
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UITableView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+TableViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "logging/Log.h"

namespace {

// Builds a row call from either table protocol; the template parameter chooses between the data
// source and the delegate interface. The index path becomes two values, row first and then
// section. For example, row 3 of section 1 is sent as (3, 1).
template <class Protocol> VXFoundationCallbackCall tableCall(const VXModel& model, std::string_view selector,
                                                             const Ref<UITableView>& tableView,
                                                             const Ref<NSIndexPath>& indexPath) {
  return VXFoundationCallbackCall(
      model, Protocol::functionInterface(selector), tableView, VXTableView::staticClass(),
      {VXFoundationCallbackIndex(indexPath->row()), VXFoundationCallbackIndex(indexPath->section())});
}

/// A delegate callback without a result.
void tellRow(const VXModel& model, std::string_view selector, const Ref<UITableView>& tableView,
             const Ref<NSIndexPath>& indexPath) {
  // Always uses the delegate protocol, so only delegate selectors may be passed here.
  tableCall<VXTableViewDelegateProtocol>(model, selector, tableView, indexPath).invoke();
}

/// A height: the returned number through single precision, else `fallback`.
CGFloat heightOfRow(const VXModel& model, std::string_view selector, const Ref<UITableView>& tableView,
                    const Ref<NSIndexPath>& indexPath, CGFloat fallback) {
  // Asks for a number; when the function is missing or answers something else, this yields null
  // and the fallback is used.
  Ref<NSNumber> height =
      tableCall<VXTableViewDelegateProtocol>(model, selector, tableView, indexPath).invokeForNumber();
  // The answer goes through floatValue, so it is narrowed to single precision before widening back
  // to CGFloat. For example, 44.1 comes back as about 44.0999985.
  return height ? static_cast<CGFloat>(height->floatValue()) : fallback;
}

// Makes a fresh default-style cell with no reuse identifier, not taken from the table, to serve as
// the placeholder cell.
Ref<UITableViewCell> plainCell() {
  auto cell = std::make_shared<UITableViewCell>();
  cell->initWithStyle(UITableViewCellStyleDefault, std::nullopt);
  return cell;
}

}  // namespace

NSInteger VXModelTableViewCallbacks::tableViewNumberOfRowsInSection(VXModel* model, const Ref<UITableView>& tableView,
                                                                    NSInteger section) {
  // The section is the only value here, since there is no index path to split.
  Ref<NSNumber> rows = VXFoundationCallbackCall(
                           *model, VXTableViewDatasourceProtocol::functionInterface("tableView:numberOfRowsInSection:"),
                           tableView, VXTableView::staticClass(), {VXFoundationCallbackIndex(section)})
                           .invokeForNumber();
  // Without a number the section has no rows, so a model lacking this function shows empty
  // sections.
  return rows ? rows->integerValue() : 0;
}

NSInteger VXModelTableViewCallbacks::numberOfSectionsInTableView(VXModel* model, const Ref<UITableView>& tableView) {
  Ref<NSNumber> sections =
      VXFoundationCallbackCall(*model, VXTableViewDatasourceProtocol::functionInterface("numberOfSectionsInTableView:"),
                               tableView, VXTableView::staticClass(), {})
          .invokeForNumber();
  // Without a number the table gets one section, unlike the 0 that the row count defaults to.
  return sections ? sections->integerValue() : 1;
}

Ref<UITableViewCell> VXModelTableViewCallbacks::tableViewCellForRowAtIndexPath(VXModel* model,
                                                                               const Ref<UITableView>& tableView,
                                                                               const Ref<NSIndexPath>& indexPath) {
  const auto call =
      tableCall<VXTableViewDatasourceProtocol>(*model, "tableView:cellForRowAtIndexPath:", tableView, indexPath);
  // When the call cannot run, nothing is invoked and no failure is tracked; the row simply gets a
  // placeholder.
  if (!call.canRun()) return plainCell();
  // The row gets its cell whatever the app's code does: a function that
  // fails gives no cell model, and a reused host whose "prepareForReuse"
  // fails still shows the new one. Then the first failure goes on, the
  // table keeping the row's cell.
  FirstFailure failure;
  Ref<VXCell> cellModel;
  // The cast yields null for an answer that is not a VXCell. The failure is caught so that a cell
  // can still be built.
  failure.run([&] { cellModel = cast<VXCell>(call.invokeAndGetReturnedObject()); });
  Ref<UITableViewCell> cell;
  if (!cellModel) {
    VXFLog::log()->info("Couldn't find vxCell at cellForRow");
    cell = plainCell();
  } else {
    // The owning model is recorded in the cell model's indexer before any host is dequeued or
    // configured with it.
    cellModel->objectUniqueIdIndexer()->setObject(model->selfRef());
    // The cell model's unique id is the reuse identifier. Passing the failure lets a fault during
    // dequeuing be recorded instead of escaping, and a dequeued cell that is not a
    // UIMasterTableViewCell casts to null.
    auto host =
        cast<UIMasterTableViewCell>(tableView->dequeueReusableCellWithIdentifier(cellModel->uniqueId(), failure));
    if (host)
      failure.run([&] {
        // The place object is scoped to this lambda, so it labels only the setVxCell step for
        // failure reporting.
        const FailureInjection::NativePlace place("a table's cell from the app: the template's awakeFromNib");
        host->setVxCell(cellModel);
      });
    // A missing host, whether nothing was dequeued or the cell had the wrong class, falls back to
    // the placeholder.
    cell = host ? Ref<UITableViewCell>(host) : plainCell();
  }
  // This must come before rethrow: once the failure is thrown again, nothing after it runs and the
  // cell would not be returned.
  if (failure.failed()) tableView->setCellOfFailedAnswer(cell);
  failure.rethrow();
  return cell;
}

CGFloat VXModelTableViewCallbacks::tableViewHeightForRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                                    const Ref<NSIndexPath>& indexPath) {
  // Without a number the height is UITableViewAutomaticDimension, leaving the size to the table.
  return heightOfRow(*model, "tableView:heightForRowAtIndexPath:", tableView, indexPath, UITableViewAutomaticDimension);
}

CGFloat VXModelTableViewCallbacks::tableViewEstimatedHeightForRowAtIndexPath(VXModel* model,
                                                                             const Ref<UITableView>& tableView,
                                                                             const Ref<NSIndexPath>& indexPath) {
  // Without a number the estimate is 44, narrowed in the same way as any returned height.
  return heightOfRow(*model, "tableView:estimatedHeightForRowAtIndexPath:", tableView, indexPath, 44.0);
}

bool VXModelTableViewCallbacks::tableViewShouldHighlightRowAtIndexPath(VXModel* model,
                                                                       const Ref<UITableView>& tableView,
                                                                       const Ref<NSIndexPath>& indexPath) {
  Ref<NSNumber> answer =
      tableCall<VXTableViewDelegateProtocol>(*model, "tableView:shouldHighlightRowAtIndexPath:", tableView, indexPath)
          .invokeForNumber();
  // Unlike the strict boolean callbacks, any number counts here: 0 is false and any other value,
  // such as 2, is true. A missing answer allows highlighting.
  return answer ? answer->boolValue() : true;
}

void VXModelTableViewCallbacks::tableViewDidHighlightRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                                    const Ref<NSIndexPath>& indexPath) {
  // The row-event callbacks below all go through tellRow, so they send row and section and ignore
  // any answer.
  tellRow(*model, "tableView:didHighlightRowAtIndexPath:", tableView, indexPath);
}

void VXModelTableViewCallbacks::tableViewDidUnhighlightRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                                      const Ref<NSIndexPath>& indexPath) {
  tellRow(*model, "tableView:didUnhighlightRowAtIndexPath:", tableView, indexPath);
}

void VXModelTableViewCallbacks::tableViewDidSelectRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                                 const Ref<NSIndexPath>& indexPath) {
  tellRow(*model, "tableView:didSelectRowAtIndexPath:", tableView, indexPath);
}

void VXModelTableViewCallbacks::tableViewDidDeselectRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                                   const Ref<NSIndexPath>& indexPath) {
  tellRow(*model, "tableView:didDeselectRowAtIndexPath:", tableView, indexPath);
}

// Each selector must match the string its function passes on, and the two count selectors are the
// only ones whose calls do not carry row values.
void VXModelTableViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelTableViewCallbacks;
  d.method("tableView:numberOfRowsInSection:", &C::tableViewNumberOfRowsInSection);
  d.method("numberOfSectionsInTableView:", &C::numberOfSectionsInTableView);
  d.method("tableView:cellForRowAtIndexPath:", &C::tableViewCellForRowAtIndexPath);
  d.method("tableView:heightForRowAtIndexPath:", &C::tableViewHeightForRowAtIndexPath);
  d.method("tableView:estimatedHeightForRowAtIndexPath:", &C::tableViewEstimatedHeightForRowAtIndexPath);
  d.method("tableView:shouldHighlightRowAtIndexPath:", &C::tableViewShouldHighlightRowAtIndexPath);
  d.method("tableView:didHighlightRowAtIndexPath:", &C::tableViewDidHighlightRowAtIndexPath);
  d.method("tableView:didUnhighlightRowAtIndexPath:", &C::tableViewDidUnhighlightRowAtIndexPath);
  d.method("tableView:didSelectRowAtIndexPath:", &C::tableViewDidSelectRowAtIndexPath);
  d.method("tableView:didDeselectRowAtIndexPath:", &C::tableViewDidDeselectRowAtIndexPath);
}
