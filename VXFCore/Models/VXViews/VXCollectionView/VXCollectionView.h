#pragma once
// The model of a grid: a scroll view over a UICollectionView placed by a
// UICollectionViewFlowLayout. Its items come either from a model that
// answers the collection callbacks with its user functions (the data
// source and delegate models, held weakly) or from an array data source
// that fills one item per element of a list with copies of a cell
// template. It keeps two lists of event actions: the select-item actions,
// fired through a fire delegate that becomes the UICollectionView's
// delegate, and the refresh-control actions, fired by a refresh control.
//
// The flow layout is made from the model's direction and spacings when
// the UIKit view is made (and by updateCollectionViewFlowLayout);
// changing them later is stored and archived but reaches the grid only
// with the next layout.
//
// Archive, beside the scroll view keys: "scrollDirection",
// "minimumLineSpacing" and "minimumInteritemSpacing" (required, read
// before the scroll view's keys), "datasourceUniqueId" and
// "delegateUniqueId" (queued after-setup invocations of the unlisted
// setters), "allowsSelection", "allowsMultipleSelection",
// "automatedArrayDatasource", "selectItemEventActions",
// "refreshControlEventActions". Reading registers UIMasterCollectionViewCell
// under "MasterCollectionViewCell". Scrolling is switched off while the
// application is not running.
//
// Runtime: "VXCollectionView"; its face is listed in docs/runtime-faces.md.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/VXViews/ListViewSupport.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

class AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate;
class CollectionViewAutomatedArrayDatasource;
class UICollectionView;
class UICollectionViewFlowLayout;
class VXViewWithRefreshControlEventActionsFireDelegate;

class VXCollectionView;
extern template class VXTypedView<VXCollectionView, UICollectionView, VXScrollView>;

class VXCollectionView : public VXTypedView<VXCollectionView, UICollectionView, VXScrollView>,
                         public AutomatedArrayDatasourceWithCellProtocol,
                         public AutomatedArrayVXViewWithSelectItemEventActionsProtocol,
                         public VXViewWithRefreshControlEventActionsProtocol {
  VX_OBJECT(VXCollectionView, VXScrollView)
 public:
  using EventActions = AutomatedArrayVXViewWithSelectItemEventActionsProtocol::EventActions;
  enum class ScrollDirection : NSInteger { vertical = 0, horizontal = 1 };

  VXCollectionView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  /// `view` must be a UICollectionView.
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  Ref<UICollectionView> collectionView() const { return typedUIView(); }

  Ref<VXModel> collectionViewDatasource() const { return list_.datasourceModel(); }
  /// The model becomes the UICollectionView's data source (none clears it).
  void setCollectionViewDatasource(const Ref<VXModel>& model);
  Ref<VXModel> collectionViewDelegate() const { return list_.delegateModel(); }
  /// The model becomes the UICollectionView's delegate (none clears it).
  void setCollectionViewDelegate(const Ref<VXModel>& model);

  // Layout ---------------------------------------------------------------------

  ScrollDirection scrollDirection() const { return scrollDirection_; }
  NSInteger getScrollDirectionRawValue() const { return static_cast<NSInteger>(scrollDirection_); }
  /// 0 or 1; any other value is logged and ignored.
  void setScrollDirectionWith(NSInteger rawValue);
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat spacing) { minimumLineSpacing_ = spacing; }
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat spacing) { minimumInteritemSpacing_ = spacing; }
  /// A new flow layout of the model's direction and spacings, with
  /// automatic item sizes.
  Ref<UICollectionViewFlowLayout> newCollectionViewFlowLayout() const;
  /// Installs a new flow layout.
  void updateCollectionViewFlowLayout(bool animated);

  // Array data source ----------------------------------------------------------

  Ref<AutomatedArrayDatasource> automatedArrayDatasource() const override;
  /// A collection array data source is stored and becomes the
  /// UICollectionView's data source; any other value stores none and leaves
  /// the UICollectionView alone.
  void setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) override;
  void enableAutomatedArrayDatasource(const std::string& vxCellUniqueId) override;
  std::optional<std::string> currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource() const override;

  // Event actions ----------------------------------------------------------------

  const EventActions& selectItemEventActions() const override { return list_.selectItemEventActions(); }
  void setSelectItemEventActions(EventActions actions) override { list_.selectItemEventActions() = std::move(actions); }
  const EventActions& refreshControlEventActions() const override { return list_.refreshControlEventActions(); }
  void setRefreshControlEventActions(EventActions actions) override {
    list_.refreshControlEventActions() = std::move(actions);
  }
  /// A new fire delegate becomes the UICollectionView's delegate; none changes nothing.
  void setSelectItemEventActionsFireDelegate(const Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& d);

  // Wiring by a screen or cell ---------------------------------------------------

  /// The scroll view's wiring, then the model answers the items unless an
  /// array data source is installed, and the delegate calls unless there
  /// are select-item actions.
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model) override;
  /// The scroll view's protocol, then the collection's data source,
  /// delegate and flow layout protocols.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const override;
  /// Installs a new select-item fire delegate and a new refresh control
  /// firing in the model, for the lists that hold actions.
  void addHandlersToFireEventActions(const Ref<VXModel>& parentModel);

  // What the described methods call ---------------------------------------------

  /// Selects the item without telling the delegate and scrolls it to the
  /// top edge; an item outside the grid is ignored with a log.
  void selectItemWithItemSectionAnimated(NSInteger item, NSInteger section, bool animated);
  void selectItemEASimpleWithItemAnimated(NSInteger item, bool animated);
  void disableScrollingUnlessAppIsRunning();

  // View update from a bound list (the view-update library's conformance): a
  // list replaces the array data source's items, anything else empties
  // them; without an array data source nothing happens.

  void updateUsingValue(const id& value);

  static void declareRuntimeFace(VXClassDeclaration<VXCollectionView>& d);

 protected:
  /// A new UICollectionView with newCollectionViewFlowLayout(), made for
  /// the view base's initialisers; not a message of the runtime.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;

 private:
  void resetStoredProperties();

  ListViewSupport<UICollectionView, CollectionViewAutomatedArrayDatasource> list_;
  ScrollDirection scrollDirection_ = ScrollDirection::vertical;
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
};
