/*
 * Implements VXTableView, which keeps almost all its state in list_, a ListViewSupport holding the
 * data source and delegate models, the array data source, both event-action lists and their fire
 * delegates. Setters hand list_ the UITableView so it can rewire the UIKit view itself. Both
 * initialisers empty list_, run VXView's initialiser, and then switch scrolling off unless the
 * application runs. Enabling an array data source registers cell classes on demand before
 * installing it. The described operations talk to the UITableView directly.
 */
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIRefreshControl.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "logging/Log.h"

namespace {

// A null index path answers none; otherwise row 3 of section 1 gives [3, 1].
Ref<NSArray> rowAndSection(const Ref<NSIndexPath>& indexPath) {
  if (!indexPath) return nullptr;
  return NSArray::arrayWithObjects(
      {NSNumber::numberWithInteger(indexPath->row()), NSNumber::numberWithInteger(indexPath->section())});
}

}  // namespace

// Empties list_, dropping whatever the table held before being initialised.
void VXTableView::resetStoredProperties() { list_.reset(); }

id VXTableView::initWithFrame(const CGRect& frame) {
  // list_ is emptied before VXView's initialiser runs, so that initialiser sees no earlier state.
  resetStoredProperties();
  VXView::initWithFrame(frame);
  // Needs tableView(), so it comes after VXView's initialiser has set up the view.
  disableScrollingUnlessAppIsRunning();
  return self();
}

id VXTableView::initWithView(const Ref<UIView>& view) {
  resetStoredProperties();
  VXView::initWithView(view);
  disableScrollingUnlessAppIsRunning();
  return self();
}

// The explicit instantiation that the header's extern template declaration relies on.
template class VXTypedView<VXTableView, UITableView, VXView>;

// list_ gets the UITableView so it can make the model, or nothing, its data source.
void VXTableView::setTableViewDatasource(const Ref<VXModel>& model) { list_.setDatasourceModel(model, *tableView()); }

void VXTableView::setTableViewDelegate(const Ref<VXModel>& model) { list_.setDelegateModel(model, *tableView()); }

// Array data source ------------------------------------------------------------------

Ref<AutomatedArrayDatasource> VXTableView::automatedArrayDatasource() const { return list_.arrayDatasource(); }

void VXTableView::setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) {
  list_.setArrayDatasource(datasource, *tableView());
}

// When the id is not registered yet, every cell template of the application is registered and then
// this id itself, which covers an id that is not among the templates. An id already registered
// skips both steps.
void VXTableView::enableAutomatedArrayDatasource(const std::string& vxCellUniqueId) {
  if (!tableView()->hasRegisteredClassForIdentifier(vxCellUniqueId)) {
    registerCellTemplates();
    tableView()->registerClassForCellReuseIdentifier(UIMasterTableViewCell::staticClass(), vxCellUniqueId);
  }
  // A new array data source is built on every call and replaces any earlier one, even for the same
  // id.
  setAutomatedArrayDatasource(TableViewAutomatedArrayDatasource::datasource(selfRef(), vxCellUniqueId));
}

std::optional<std::string> VXTableView::currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource() const {
  return list_.arrayDatasourceCellUniqueId();
}

void VXTableView::registerCellTemplates() {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // With no current application there is no cell indexer to read, so the process stops here.
  if (!application) fatalError("The table view " + uniqueId() + " needs a current application for its cells");
  const Ref<UITableView> table = tableView();
  // Every unique id the merged indexer holds under the cell indexer gets UIMasterTableViewCell as
  // its reuse class.
  for (const std::string& cellId :
       application->archivedMergedIndexer()->getAllUniqueIds({ArchivedMergedVXObjectsIndexer::Indexers::cell}))
    table->registerClassForCellReuseIdentifier(UIMasterTableViewCell::staticClass(), cellId);
}

// Event actions and wiring -------------------------------------------------------------

void VXTableView::setSelectItemEventActionsFireDelegate(
    const Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& delegate) {
  list_.setSelectItemFireDelegate(delegate, *tableView());
}

void VXTableView::setAllFoundationProtocolsTo(const Ref<VXModel>& model) {
  // The model only takes the roles left free: with an array data source enabled and no select-item
  // actions, only the delegate becomes the model.
  if (!hasEnabledAutomatedArrayDatasource()) setTableViewDatasource(model);
  if (!hasSelectItemEventActions()) setTableViewDelegate(model);
}

std::vector<Ref<VXProtocol>> VXTableView::expectedVXFoundationProtocols() const {
  return {VXTableViewDatasourceProtocol::protocol(), VXTableViewDelegateProtocol::protocol()};
}

void VXTableView::addHandlersToFireEventActions(const Ref<VXModel>& parentModel) {
  // list_ decides which fire delegates and refresh control to install from the action lists it
  // holds.
  list_.addHandlersToFireEventActions(selfRef(), parentModel, *tableView());
}

// Described operations ------------------------------------------------------------------

void VXTableView::selectRowWithRowSectionAnimated(NSInteger row, NSInteger section, bool animated) {
  const Ref<UITableView> table = tableView();
  // A negative section is rejected before numberOfRowsInSection is asked. For a section with 5
  // rows, row 5 is logged and ignored, and row 4 is selected.
  if (section < 0 || row < 0 || row >= table->numberOfRowsInSection(section)) {
    VXFLog::log()->error("The table view " + uniqueId() + " has no row " + std::to_string(row) + " in section " +
                         std::to_string(section) + " to select");
    return;
  }
  // UITableViewScrollPositionNone selects without scrolling the row into view.
  table->selectRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, section), animated,
                              UITableViewScrollPositionNone);
}

void VXTableView::selectRowEASimpleWithRowAnimated(NSInteger row, bool animated) {
  // Section 0 is passed, so a table whose first section is empty logs every row.
  selectRowWithRowSectionAnimated(row, 0, animated);
}

Ref<NSArray> VXTableView::getRowAndSectionOfCell(const Ref<UITableViewCell>& cell) const {
  return rowAndSection(tableView()->indexPathForCell(cell));
}

Ref<NSArray> VXTableView::getRowAndSectionOfRowWithXPointYPoint(const Ref<NSNumber>& x, const Ref<NSNumber>& y) const {
  // A missing coordinate counts as 0: x none and y 44 looks up the point (0, 44).
  return rowAndSection(tableView()->indexPathForRowAtPoint({x ? x->doubleValue() : 0, y ? y->doubleValue() : 0}));
}

CGFloat VXTableView::getLeftSeparatorInset() const { return tableView()->separatorInset().left; }

CGFloat VXTableView::getRightSeparatorInset() const { return tableView()->separatorInset().right; }

void VXTableView::setLeftEdgeInset(CGFloat inset) {
  // Read, change one side, write back, so the other three insets keep their values.
  UIEdgeInsets insets = tableView()->separatorInset();
  insets.left = inset;
  tableView()->setSeparatorInset(insets);
}

void VXTableView::setRightEdgeInset(CGFloat inset) {
  UIEdgeInsets insets = tableView()->separatorInset();
  insets.right = inset;
  tableView()->setSeparatorInset(insets);
}

void VXTableView::disableScrollingUnlessAppIsRunning() { list_.disableScrollingUnlessAppIsRunning(*tableView()); }

// View update --------------------------------------------------------------------------

void VXTableView::updateUsingValue(const id& value) { list_.updateUsingValue(value); }
