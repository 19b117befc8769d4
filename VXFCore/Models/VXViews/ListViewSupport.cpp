/*
 * Implements the state a table view and a collection view share. Each setter stores its value and
 * also wires the UIKit list, so callers pass the list along. The data source model and the array
 * data source both set the list's dataSource, so the last one set wins. Likewise, the delegate
 * model and the select-item fire delegate compete for the list's delegate. Only the two
 * instantiations at the end exist.
 */
#include "VXFCore/Models/VXViews/ListViewSupport.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIRefreshControl.h"
#include "Platform/UIKit/UITableView.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsFireDelegate.h"

template <class L, class D> void ListViewSupport<L, D>::reset() {
  // Only this object's state is cleared; any dataSource or delegate already set on the list stays.
  datasourceModel_.reset();
  delegateModel_.reset();
  arrayDatasource_.reset();
  selectItemEventActions_.clear();
  selectItemFireDelegate_.reset();
  refreshControlEventActions_.clear();
  refreshFireDelegate_.reset();
}

template <class L, class D> void ListViewSupport<L, D>::setDatasourceModel(const Ref<VXModel>& model, L& list) {
  datasourceModel_ = model;
  list.setDataSource(model);
}

template <class L, class D> void ListViewSupport<L, D>::setDelegateModel(const Ref<VXModel>& model, L& list) {
  delegateModel_ = model;
  list.setDelegate(model);
}

template <class L, class D>
void ListViewSupport<L, D>::setArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource, L& list) {
  // A data source of another kind casts to none. That clears the stored one but leaves the list's
  // data source as it was.
  arrayDatasource_ = cast<D>(datasource);
  if (arrayDatasource_) list.setDataSource(arrayDatasource_);
}

template <class L, class D> std::optional<std::string> ListViewSupport<L, D>::arrayDatasourceCellUniqueId() const {
  if (!arrayDatasource_) return std::nullopt;
  return arrayDatasource_->vxCellUniqueId();
}

template <class L, class D> void ListViewSupport<L, D>::updateUsingValue(const id& value) {
  // A value that is not an NSArray is passed on as none.
  if (arrayDatasource_) arrayDatasource_->setArray(cast<NSArray>(value));
}

template <class L, class D>
void ListViewSupport<L, D>::setSelectItemFireDelegate(const Ref<SelectItemFireDelegate>& delegate, L& list) {
  selectItemFireDelegate_ = delegate;
  if (delegate) list.setDelegate(delegate);
}

template <class L, class D> void ListViewSupport<L, D>::addHandlersToFireEventActions(const Ref<VXView>& view,
                                                                                      const Ref<VXModel>& parentModel,
                                                                                      L& list) {
  // Each fire delegate is made only when its action list is non-empty, so actions must be filled
  // in before this call. The select-item delegate replaces whatever delegate the list had.
  if (!selectItemEventActions_.empty())
    setSelectItemFireDelegate(SelectItemFireDelegate::fireDelegate(view, parentModel), list);
  if (!refreshControlEventActions_.empty())
    refreshFireDelegate_ = RefreshFireDelegate::attachRefreshControl(view, parentModel, list);
}

template <class L, class D> void ListViewSupport<L, D>::disableScrollingUnlessAppIsRunning(L& list) {
  // Scrolling is only ever turned off here; nothing in this method turns it back on.
  if (!VXView::isCurrentApplicationRunning()) list.setScrollEnabled(false);
}

// These are the only instantiations; the header declares them extern so the template bodies stay
// in this file.
template class ListViewSupport<UITableView, TableViewAutomatedArrayDatasource>;
template class ListViewSupport<UICollectionView, CollectionViewAutomatedArrayDatasource>;
