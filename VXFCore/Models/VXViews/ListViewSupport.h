#pragma once
// What a table view and a collection view keep alike, held by each as a
// member: the data source and delegate models (weak), the array data
// source, the two lists of event actions and the fire delegates that serve
// them. UIListView is the UIKit list (UITableView, UICollectionView);
// ArrayDatasource the array data source of that kind of list.
//
// The view model owns this part; the part never keeps the view model
// alive (the fire delegates it makes refer to the view weakly).
// Main thread only, as the view model.
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/Ref.h"

class AutomatedArrayDatasource;
class AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate;
class EventAction;
class VXModel;
class VXView;
class VXViewWithRefreshControlEventActionsFireDelegate;

template <class UIListView, class ArrayDatasource> class ListViewSupport {
 public:
  using EventActions = std::vector<Ref<EventAction>>;
  using SelectItemFireDelegate = AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate;
  using RefreshFireDelegate = VXViewWithRefreshControlEventActionsFireDelegate;

  /// No models, no array data source, no actions, no fire delegates: what
  /// an initialiser starts from.
  void reset();

  Ref<VXModel> datasourceModel() const { return datasourceModel_.lock(); }
  /// The model becomes the list's data source (none clears it).
  void setDatasourceModel(const Ref<VXModel>& model, UIListView& list);
  Ref<VXModel> delegateModel() const { return delegateModel_.lock(); }
  /// The model becomes the list's delegate (none clears it).
  void setDelegateModel(const Ref<VXModel>& model, UIListView& list);

  const Ref<ArrayDatasource>& arrayDatasource() const { return arrayDatasource_; }
  /// An array data source of the list's kind is stored and becomes the
  /// list's data source; any other value stores none and leaves the list alone.
  void setArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource, UIListView& list);
  /// The cell template of the array data source, or none without one.
  std::optional<std::string> arrayDatasourceCellUniqueId() const;
  /// A list replaces the array data source's rows, anything else empties
  /// them; without an array data source nothing happens.
  void updateUsingValue(const id& value);

  EventActions& selectItemEventActions() { return selectItemEventActions_; }
  const EventActions& selectItemEventActions() const { return selectItemEventActions_; }
  EventActions& refreshControlEventActions() { return refreshControlEventActions_; }
  const EventActions& refreshControlEventActions() const { return refreshControlEventActions_; }
  const Ref<SelectItemFireDelegate>& selectItemFireDelegate() const { return selectItemFireDelegate_; }
  /// A fire delegate becomes the list's delegate; none changes nothing.
  void setSelectItemFireDelegate(const Ref<SelectItemFireDelegate>& delegate, UIListView& list);
  const Ref<RefreshFireDelegate>& refreshFireDelegate() const { return refreshFireDelegate_; }

  /// For the lists that hold actions: a new select-item fire delegate and a
  /// new refresh control of `view`'s list, firing in the model.
  void addHandlersToFireEventActions(const Ref<VXView>& view, const Ref<VXModel>& parentModel, UIListView& list);
  /// Scrolling is off while the current application does not run.
  static void disableScrollingUnlessAppIsRunning(UIListView& list);

 private:
  WeakRef<VXModel> datasourceModel_;
  WeakRef<VXModel> delegateModel_;
  Ref<ArrayDatasource> arrayDatasource_;
  EventActions selectItemEventActions_;
  Ref<SelectItemFireDelegate> selectItemFireDelegate_;
  EventActions refreshControlEventActions_;
  Ref<RefreshFireDelegate> refreshFireDelegate_;
};

class CollectionViewAutomatedArrayDatasource;
class TableViewAutomatedArrayDatasource;
class UICollectionView;
class UITableView;
extern template class ListViewSupport<UITableView, TableViewAutomatedArrayDatasource>;
extern template class ListViewSupport<UICollectionView, CollectionViewAutomatedArrayDatasource>;
