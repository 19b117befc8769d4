/*
 * Implements the collection view's stored layout values, the flow layouts made from them, and the
 * forwarding of the data source, delegate, array data source, event-action wiring and value
 * updates to list_. list_ applies each of these to the grid returned by collectionView(). Each
 * initialiser resets the stored properties before calling the scroll view's initialiser and
 * switches scrolling off after it. Direction and spacing changes stay in the fields until
 * updateCollectionViewFlowLayout or a fresh UIKit view builds a new layout.
 */
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIRefreshControl.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"
#include "logging/Log.h"

// Restores the same defaults as the member initialisers (vertical, 10 and 10) and clears the list
// state, so a re-initialised object keeps nothing from before.
void VXCollectionView::resetStoredProperties() {
  list_.reset();
  scrollDirection_ = ScrollDirection::vertical;
  minimumLineSpacing_ = 10;
  minimumInteritemSpacing_ = 10;
}

// The reset must come first: the base initialiser uses emptyUIViewWithFrame, which reads the
// direction and spacings.
id VXCollectionView::initWithFrame(const CGRect& frame) {
  resetStoredProperties();
  VXScrollView::initWithFrame(frame);
  disableScrollingUnlessAppIsRunning();
  return self();
}

id VXCollectionView::initWithView(const Ref<UIView>& view) {
  resetStoredProperties();
  VXScrollView::initWithView(view);
  disableScrollingUnlessAppIsRunning();
  return self();
}

Ref<UIView> VXCollectionView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto view = std::make_shared<UICollectionView>();
  // The grid's first layout is built from the fields as they stand when the base initialiser asks
  // for the view.
  view->initWithFrameCollectionViewLayout(frame, newCollectionViewFlowLayout());
  return view;
}

// The single explicit instantiation that matches the extern template declaration in the header.
template class VXTypedView<VXCollectionView, UICollectionView, VXScrollView>;

void VXCollectionView::setCollectionViewDatasource(const Ref<VXModel>& model) {
  list_.setDatasourceModel(model, *collectionView());
}

void VXCollectionView::setCollectionViewDelegate(const Ref<VXModel>& model) {
  list_.setDelegateModel(model, *collectionView());
}

// Layout --------------------------------------------------------------------------------

void VXCollectionView::setScrollDirectionWith(NSInteger rawValue) {
  // For example, a raw value of 2 logs "…has no scroll direction 2", and the previous direction is
  // kept.
  if (rawValue != 0 && rawValue != 1) {
    VXFLog::log()->error("The collection view " + uniqueId() + " has no scroll direction " + std::to_string(rawValue));
    return;
  }
  // Only the field changes; the grid keeps its current layout until updateCollectionViewFlowLayout
  // is called.
  scrollDirection_ = static_cast<ScrollDirection>(rawValue);
}

Ref<UICollectionViewFlowLayout> VXCollectionView::newCollectionViewFlowLayout() const {
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  layout->setScrollDirection(scrollDirection_ == ScrollDirection::horizontal ? UICollectionViewScrollDirectionHorizontal
                                                                             : UICollectionViewScrollDirectionVertical);
  layout->setMinimumLineSpacing(minimumLineSpacing_);
  layout->setMinimumInteritemSpacing(minimumInteritemSpacing_);
  // Both the item size and the estimated size are automatic, so each cell's own layout decides its
  // size.
  layout->setItemSize(UICollectionViewFlowLayoutAutomaticSize);
  layout->setEstimatedItemSize(UICollectionViewFlowLayoutAutomaticSize);
  return layout;
}

// Rebuilds the layout from the current fields; this is the path by which later direction or
// spacing changes reach the grid.
void VXCollectionView::updateCollectionViewFlowLayout(bool) {
  collectionView()->setCollectionViewLayout(newCollectionViewFlowLayout());
}

// Array data source ------------------------------------------------------------------

Ref<AutomatedArrayDatasource> VXCollectionView::automatedArrayDatasource() const { return list_.arrayDatasource(); }

void VXCollectionView::setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) {
  list_.setArrayDatasource(datasource, *collectionView());
}

void VXCollectionView::enableAutomatedArrayDatasource(const std::string& vxCellUniqueId) {
  // Builds a collection array data source for this view and the given cell template id, then
  // stores and installs it like any other.
  setAutomatedArrayDatasource(CollectionViewAutomatedArrayDatasource::datasource(selfRef(), vxCellUniqueId));
}

std::optional<std::string> VXCollectionView::currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource() const {
  return list_.arrayDatasourceCellUniqueId();
}

// Event actions and wiring -------------------------------------------------------------

void VXCollectionView::setSelectItemEventActionsFireDelegate(
    const Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& delegate) {
  list_.setSelectItemFireDelegate(delegate, *collectionView());
}

// An installed array data source keeps the item callbacks, and select-item actions keep the
// delegate calls because their fire delegate becomes the grid's delegate. For example, with
// actions present the model becomes the data source only.
void VXCollectionView::setAllFoundationProtocolsTo(const Ref<VXModel>& model) {
  VXScrollView::setAllFoundationProtocolsTo(model);
  if (!hasEnabledAutomatedArrayDatasource()) setCollectionViewDatasource(model);
  if (!hasSelectItemEventActions()) setCollectionViewDelegate(model);
}

// The order is the scroll view's protocols first, then the data source, delegate and flow-layout
// protocols.
std::vector<Ref<VXProtocol>> VXCollectionView::expectedVXFoundationProtocols() const {
  std::vector<Ref<VXProtocol>> protocols = VXScrollView::expectedVXFoundationProtocols();
  protocols.push_back(VXCollectionViewDatasourceProtocol::protocol());
  protocols.push_back(VXCollectionViewDelegateProtocol::protocol());
  protocols.push_back(VXCollectionViewDelegateFlowLayout::protocol());
  return protocols;
}

void VXCollectionView::addHandlersToFireEventActions(const Ref<VXModel>& parentModel) {
  list_.addHandlersToFireEventActions(selfRef(), parentModel, *collectionView());
}

// Described operations ------------------------------------------------------------------

void VXCollectionView::selectItemWithItemSectionAnimated(NSInteger item, NSInteger section, bool animated) {
  const Ref<UICollectionView> grid = collectionView();
  // Short-circuiting means the grid is asked for an item count only once the section and item are
  // not negative. For example, with 3 items in section 0, item 3 is rejected and logged, and item
  // 2 is selected.
  if (section < 0 || item < 0 || item >= grid->numberOfItemsInSection(section)) {
    VXFLog::log()->error("The collection view " + uniqueId() + " has no item " + std::to_string(item) + " in section " +
                         std::to_string(section) + " to select");
    return;
  }
  // The top scroll position moves the selected item to the top edge of the visible area.
  grid->selectItemAtIndexPath(NSIndexPath::indexPathForItemInSection(item, section), animated,
                              UICollectionViewScrollPositionTop);
}

void VXCollectionView::selectItemEASimpleWithItemAnimated(NSInteger item, bool animated) {
  // Section 0 is fixed, so this reaches only the first section's items.
  selectItemWithItemSectionAnimated(item, 0, animated);
}

void VXCollectionView::disableScrollingUnlessAppIsRunning() {
  list_.disableScrollingUnlessAppIsRunning(*collectionView());
}

// View update --------------------------------------------------------------------------

void VXCollectionView::updateUsingValue(const id& value) { list_.updateUsingValue(value); }
