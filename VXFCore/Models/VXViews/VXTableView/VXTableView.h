#pragma once
// The model of a scrolling list: a view over a plain UITableView whose rows
// come either from a model that answers the table callbacks with its user
// functions (the data source and delegate models, held weakly) or from an
// array data source that fills one row per element of a list with copies
// of a cell template. It keeps two lists of event actions: the select-item
// actions, fired through a fire delegate that becomes the UITableView's
// delegate, and the refresh-control actions, fired by a refresh control.
//
// Who answers the UITableView after a running screen wired it: the array
// data source when one is installed, else the screen, for the rows; the
// select-item fire delegate when there are select-item actions, else the
// screen, for the delegate calls.
//
// Archive, beside the view keys: "datasourceUniqueId" and
// "delegateUniqueId" (queued after-setup invocations of the unlisted
// setters), "automatedArrayDatasource", "separatorStyle" (required),
// "separatorColor", "rightSeparatorInset", "leftSeparatorInset",
// "allowsSelection", "allowsMultipleSelection", "selectItemEventActions",
// "refreshControlEventActions". Reading registers UIMasterTableViewCell
// under the unique id of every cell template of the current application.
// Scrolling is switched off while the application is not running.
//
// A bound list reaches the array data source through updateUsingValue,
// which the view-update library's conformance calls: a list replaces the
// rows, anything else empties them; a table without an array data source
// ignores it.
//
// Runtime: "VXTableView"; its face is listed in docs/runtime-faces.md.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/VXViews/ListViewSupport.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

class AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate;
class NSArray;
class NSNumber;
class TableViewAutomatedArrayDatasource;
class UITableView;
class UITableViewCell;
class VXProtocol;
class VXViewWithRefreshControlEventActionsFireDelegate;

class VXTableView;
extern template class VXTypedView<VXTableView, UITableView, VXView>;

class VXTableView : public VXTypedView<VXTableView, UITableView, VXView>,
                    public AutomatedArrayDatasourceWithCellProtocol,
                    public AutomatedArrayVXViewWithSelectItemEventActionsProtocol,
                    public VXViewWithRefreshControlEventActionsProtocol {
  VX_OBJECT(VXTableView, VXView)
 public:
  using EventActions = AutomatedArrayVXViewWithSelectItemEventActionsProtocol::EventActions;

  VXTableView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  /// `view` must be a UITableView.
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UITableView.
  Ref<UITableView> tableView() const { return typedUIView(); }

  Ref<VXModel> tableViewDatasource() const { return list_.datasourceModel(); }
  /// The model becomes the UITableView's data source (none clears it).
  void setTableViewDatasource(const Ref<VXModel>& model);
  Ref<VXModel> tableViewDelegate() const { return list_.delegateModel(); }
  /// The model becomes the UITableView's delegate (none clears it).
  void setTableViewDelegate(const Ref<VXModel>& model);

  // Array data source ----------------------------------------------------------

  Ref<AutomatedArrayDatasource> automatedArrayDatasource() const override;
  /// A table array data source is stored and becomes the UITableView's data
  /// source; any other value stores none and leaves the UITableView alone.
  void setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) override;
  /// Registers the template's reuse identifier (and every template's) when
  /// missing, then installs a new array data source for it.
  void enableAutomatedArrayDatasource(const std::string& vxCellUniqueId) override;
  std::optional<std::string> currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource() const override;

  // Event actions ----------------------------------------------------------------

  const EventActions& selectItemEventActions() const override { return list_.selectItemEventActions(); }
  void setSelectItemEventActions(EventActions actions) override { list_.selectItemEventActions() = std::move(actions); }
  const EventActions& refreshControlEventActions() const override { return list_.refreshControlEventActions(); }
  void setRefreshControlEventActions(EventActions actions) override {
    list_.refreshControlEventActions() = std::move(actions);
  }
  const Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& selectItemEventActionsFireDelegate() const {
    return list_.selectItemFireDelegate();
  }
  /// A new fire delegate becomes the UITableView's delegate; none changes nothing.
  void setSelectItemEventActionsFireDelegate(const Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& d);
  const Ref<VXViewWithRefreshControlEventActionsFireDelegate>& vxViewWithRefreshControlEventActionsFireDelegate()
      const {
    return list_.refreshFireDelegate();
  }

  // Wiring by a screen or cell ---------------------------------------------------

  /// The model answers the rows unless an array data source is installed,
  /// and the delegate calls unless there are select-item actions.
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model);
  /// A new VXTableViewDatasourceProtocol and VXTableViewDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;
  /// Installs a new select-item fire delegate and a new refresh control
  /// firing in the model, for the lists that hold actions.
  void addHandlersToFireEventActions(const Ref<VXModel>& parentModel);

  // What the described methods call ---------------------------------------------

  /// Selects the row without telling the delegate; a row outside the table
  /// is ignored with a log.
  void selectRowWithRowSectionAnimated(NSInteger row, NSInteger section, bool animated);
  void selectRowEASimpleWithRowAnimated(NSInteger row, bool animated);
  /// [row, section] of a cell the table shows, or none.
  Ref<NSArray> getRowAndSectionOfCell(const Ref<UITableViewCell>& cell) const;
  /// [row, section] of the row under the point, or none.
  Ref<NSArray> getRowAndSectionOfRowWithXPointYPoint(const Ref<NSNumber>& x, const Ref<NSNumber>& y) const;
  CGFloat getLeftSeparatorInset() const;
  CGFloat getRightSeparatorInset() const;
  void setLeftEdgeInset(CGFloat inset);
  void setRightEdgeInset(CGFloat inset);
  void disableScrollingUnlessAppIsRunning();

  // View update from a bound list (the view-update library's conformance) ---------

  void updateUsingValue(const id& value);

  static void declareRuntimeFace(VXClassDeclaration<VXTableView>& d);

 private:
  /// Registers UIMasterTableViewCell for every cell template of the current
  /// application.
  void registerCellTemplates();
  void resetStoredProperties();

  ListViewSupport<UITableView, TableViewAutomatedArrayDatasource> list_;
};
