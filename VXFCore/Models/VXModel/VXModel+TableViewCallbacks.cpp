// The UITableViewDataSource and UITableViewDelegate callbacks of a model.
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSNumber.h"
#include "Log.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/UIMasterTableViewCell.h"
#include "Models/VXViews/VXTableView/VXTableView.h"
#include "UIKit/UITableView.h"

namespace {

// Builds a call for a row-level callback of either table protocol. The index path is split into
// two index values, row first, then section, so row 5 of section 2 is passed as 5, 2 after the
// table view.
template <class Protocol>
VXFoundationCallbackCall tableCall(const VXModel& model, std::string_view selector, const Ref<UITableView>& tableView,
                                   const Ref<NSIndexPath>& indexPath) {
  return VXFoundationCallbackCall(model, Protocol::functionInterface(selector), tableView, VXTableView::staticClass(),
                                  {VXFoundationCallbackIndex(indexPath->row()),
                                   VXFoundationCallbackIndex(indexPath->section())});
}

/// A delegate callback without a result.
void tellRow(const VXModel& model, std::string_view selector, const Ref<UITableView>& tableView,
             const Ref<NSIndexPath>& indexPath) {
  tableCall<VXTableViewDelegateProtocol>(model, selector, tableView, indexPath).invoke();
}

/// A height: the returned number through single precision, else `fallback`.
CGFloat heightOfRow(const VXModel& model, std::string_view selector, const Ref<UITableView>& tableView,
                    const Ref<NSIndexPath>& indexPath, CGFloat fallback) {
  // The number is read through floatValue before widening, so a height of 0.1 comes back as about
  // 0.100000001490116. A call that yields no number returns the fallback unchanged.
  Ref<NSNumber> height = tableCall<VXTableViewDelegateProtocol>(model, selector, tableView, indexPath).invokeForNumber();
  return height ? static_cast<CGFloat>(height->floatValue()) : fallback;
}

// A default-style cell with no reuse identifier. It is given whenever the model cannot produce a
// hosted cell, so the table always receives a cell.
Ref<UITableViewCell> plainCell() {
  auto cell = std::make_shared<UITableViewCell>();
  cell->initWithStyle(UITableViewCellStyleDefault, std::nullopt);
  return cell;
}

}  // namespace

NSInteger VXModel::tableViewNumberOfRowsInSection(const Ref<UITableView>& tableView, NSInteger section) const {
  // The section index is the only value after the table view. If the model gives no number, the
  // section has zero rows.
  Ref<NSNumber> rows = VXFoundationCallbackCall(
                           *this, VXTableViewDatasourceProtocol::functionInterface("tableView:numberOfRowsInSection:"),
                           tableView, VXTableView::staticClass(), {VXFoundationCallbackIndex(section)})
                           .invokeForNumber();
  return rows ? rows->integerValue() : 0;
}

NSInteger VXModel::numberOfSectionsInTableView(const Ref<UITableView>& tableView) const {
  Ref<NSNumber> sections =
      VXFoundationCallbackCall(*this, VXTableViewDatasourceProtocol::functionInterface("numberOfSectionsInTableView:"),
                               tableView, VXTableView::staticClass(), {})
          .invokeForNumber();
  // Without a number the table gets one section, so a model that answers only the row count still
  // shows its rows.
  return sections ? sections->integerValue() : 1;
}

Ref<UITableViewCell> VXModel::tableViewCellForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                             const Ref<NSIndexPath>& indexPath) const {
  const auto call = tableCall<VXTableViewDatasourceProtocol>(*this, "tableView:cellForRowAtIndexPath:", tableView, indexPath);
  // When the call cannot run, nothing is invoked and a plain cell stands in.
  if (!call.canRun()) return plainCell();
  auto cellModel = cast<VXCell>(call.invokeAndGetReturnedObject());
  if (!cellModel) {
    VXFLog::log()->info("Couldn't find vxCell at cellForRow");
    return plainCell();
  }
  // The cell model's registry is given this model as an object before the host cell shows it.
  cellModel->objectUniqueIdIndexer()->setObject(selfRef());
  // The cell model's unique id is used as the reuse identifier. A dequeue that yields nothing, or
  // a cell of a class other than UIMasterTableViewCell, falls back to a plain cell.
  auto host = cast<UIMasterTableViewCell>(tableView->dequeueReusableCellWithIdentifier(cellModel->uniqueId()));
  if (!host) return plainCell();
  host->setVxCell(cellModel);
  return host;
}

CGFloat VXModel::tableViewHeightForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                  const Ref<NSIndexPath>& indexPath) const {
  // Without a number the row asks for automatic sizing.
  return heightOfRow(*this, "tableView:heightForRowAtIndexPath:", tableView, indexPath, UITableViewAutomaticDimension);
}

CGFloat VXModel::tableViewEstimatedHeightForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                           const Ref<NSIndexPath>& indexPath) const {
  // Estimates fall back to a fixed 44.0 rather than to automatic sizing.
  return heightOfRow(*this, "tableView:estimatedHeightForRowAtIndexPath:", tableView, indexPath, 44.0);
}

bool VXModel::tableViewShouldHighlightRowAtIndexPath(const Ref<UITableView>& tableView,
                                                     const Ref<NSIndexPath>& indexPath) const {
  Ref<NSNumber> answer =
      tableCall<VXTableViewDelegateProtocol>(*this, "tableView:shouldHighlightRowAtIndexPath:", tableView, indexPath)
          .invokeForNumber();
  // Unlike the strict-boolean should-callbacks, any number the call yields is read through
  // boolValue, so an answer of 2 is not ignored. Only a missing number gives the default true.
  return answer ? answer->boolValue() : true;
}

void VXModel::tableViewDidHighlightRowAtIndexPath(const Ref<UITableView>& tableView,
                                                  const Ref<NSIndexPath>& indexPath) const {
  tellRow(*this, "tableView:didHighlightRowAtIndexPath:", tableView, indexPath);
}

void VXModel::tableViewDidUnhighlightRowAtIndexPath(const Ref<UITableView>& tableView,
                                                    const Ref<NSIndexPath>& indexPath) const {
  tellRow(*this, "tableView:didUnhighlightRowAtIndexPath:", tableView, indexPath);
}

void VXModel::tableViewDidSelectRowAtIndexPath(const Ref<UITableView>& tableView,
                                               const Ref<NSIndexPath>& indexPath) const {
  tellRow(*this, "tableView:didSelectRowAtIndexPath:", tableView, indexPath);
}

void VXModel::tableViewDidDeselectRowAtIndexPath(const Ref<UITableView>& tableView,
                                                 const Ref<NSIndexPath>& indexPath) const {
  tellRow(*this, "tableView:didDeselectRowAtIndexPath:", tableView, indexPath);
}
