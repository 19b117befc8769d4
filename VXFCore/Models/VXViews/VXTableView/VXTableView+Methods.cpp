/*
 * Declares how VXTableView appears to the runtime: the protocols it adopts, the selectors and
 * properties bound to its member functions, and the described methods offered to user functions.
 * Each described entry pairs an id with a selector, argument descriptors and an optional return
 * descriptor. Entries marked with `.on(kView)` target the object reached through "view", the
 * UITableView. The others call the VXTableView's own methods declared here. The four unlisted
 * entries at the end give the data source and delegate models to the archive without offering them
 * to user functions.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsProtocol.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

void VXTableView::declareRuntimeFace(VXClassDeclaration<VXTableView>& d) {
  using T = VXTableView;
  using A = VXMethodArgument;
  // Four protocols are adopted by name, and the last two through the protocol objects of the C++
  // bases that declare their event-action lists.
  d.adopts("VXViewThatCanFireEventActions");
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.adopts("AutomatedArrayDatasourceProtocol");
  d.adopts("AutomatedArrayDatasourceWithCellProtocol");
  d.adopts(AutomatedArrayVXViewWithSelectItemEventActionsProtocol::protocol());
  d.adopts(VXViewWithRefreshControlEventActionsProtocol::protocol());
  // Exposes the typed UITableView view before the table's own selectors are bound.
  declareTypedView(d);
  d.method("initWithJSONDictionary:", &T::initWithJSONDictionary);
  d.method("JSONDictionary", &T::jsonDictionary);
  d.method("setAllFoundationProtocolsTo:", &T::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &T::expectedVXFoundationProtocols);
  // Selector names need not match the C++ names: this one carries the parent model as its
  // argument.
  d.method("addHandlersToFireEventActionsWithParentModel:", &T::addHandlersToFireEventActions);
  // The archive's after-setup setters (see VXView::liveModelSetter).
  d.property("tableViewDatasource", &T::tableViewDatasource,
             VXView::liveModelSetter(&T::setTableViewDatasource, "table view", "data source"));
  d.property("tableViewDelegate", &T::tableViewDelegate,
             VXView::liveModelSetter(&T::setTableViewDelegate, "table view", "delegate"));
  // Unlike the two model properties above, this setter is bound directly, so the value is handed
  // to setAutomatedArrayDatasource as it comes.
  d.property("automatedArrayDatasource", &T::automatedArrayDatasource, &T::setAutomatedArrayDatasource);
  d.method("hasEnabledAutomatedArrayDatasource", &T::hasEnabledAutomatedArrayDatasource);
  d.method("disableAutomatedArrayDatasource", &T::disableAutomatedArrayDatasource);
  d.method("canSupportArrayClass:", &T::canSupportArrayClass);
  // The argument is the unique id of the cell template whose copies fill the rows.
  d.method("enableAutomatedArrayDatasourceWithVxCellUniqueId:", &T::enableAutomatedArrayDatasource);
  d.method("currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource",
           &T::currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource);
  d.property("selectItemEventActions", &T::selectItemEventActions, &T::setSelectItemEventActions);
  d.property("refreshControlEventActions", &T::refreshControlEventActions, &T::setRefreshControlEventActions);
  d.method("selectRowWithRow:section:animated:", &T::selectRowWithRowSectionAnimated);
  d.method("selectRowEASimpleWithRow:animated:", &T::selectRowEASimpleWithRowAnimated);
  d.method("getRowAndSectionOfCell:", &T::getRowAndSectionOfCell);
  d.method("getRowAndSectionOfRowWithXPoint:yPoint:", &T::getRowAndSectionOfRowWithXPointYPoint);
  d.method("getLeftSeparatorInset", &T::getLeftSeparatorInset);
  d.method("getRightSeparatorInset", &T::getRightSeparatorInset);
  // These selectors set the separator insets; the described entries "method_setLeftSeparatorInset"
  // and "method_setRightSeparatorInset" reach them.
  d.method("setLeftEdgeInsetWithInset:", &T::setLeftEdgeInset);
  d.method("setRightEdgeInsetWithInset:", &T::setRightEdgeInset);

  // The described methods: the view's, then the table's 20.
  constexpr const char* kView = "view";
  // Superclass entries are listed ahead of the entries declared below.
  d.listsSuperclassEntriesFirst();
  // Sent to the UITableView, so rows are asked again from whichever data source it has at the
  // time.
  d.described("method_reloadData", "reloadData").on(kView);
  // The cell must not be null; the answer is an array of NSNumbers, [row, section], or none for a
  // cell the table does not show.
  d.described("method_rowAndSectionOfCell",
              "getRowAndSectionOfCell:", {A::notNullClassMethodArgument(UITableViewCell::staticClass())},
              std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSNumber::staticClass(), true));
  // Two not-null coordinates, x then y, in the table's own coordinates; the answer has the same
  // [row, section] shape as above.
  d.described("method_rowAndSectionOfRowAtPoint",
              "getRowAndSectionOfRowWithXPoint:yPoint:", {A::notNullNSNumberClass(), A::notNullNSNumberClass()},
              std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSNumber::staticClass(), true));
  d.described("method_getSeparatorStyle", "separatorStyle", {}, A::notNullInt()).on(kView);
  // No `.on`, so the VXTableView answers, reading one side of the UITableView's separatorInset.
  d.described("method_getRightSeparatorInset", "getRightSeparatorInset", {}, A::notNullFloat());
  d.described("method_getLeftSeparatorInset", "getLeftSeparatorInset", {}, A::notNullFloat());
  d.described("method_getSeparatorColor", "separatorColor", {}, A::nullableClassMethodArgument(UIColor::staticClass()))
      .on(kView);
  d.described("method_getAllowsSelection", "allowsSelection", {}, A::notNullBool()).on(kView);
  d.described("method_getAllowsMultipleSelection", "allowsMultipleSelection", {}, A::notNullBool()).on(kView);
  d.described("method_getIsScrollEnabled", "isScrollEnabled", {}, A::notNullBool()).on(kView);
  d.described("method_setSeparatorStyle", "setSeparatorStyle:", {A::notNullInt()}).on(kView);
  // Both selection entries display as "Select Row"; this one takes an explicit section.
  d.described("method_selectRow", "selectRowWithRow:section:animated:",
              {A::notNullInt(std::string("Row")), A::notNullInt(std::string("Section")),
               A::notNullBool(std::string("Animated"))})
      .displayed("Select Row");
  // The simple form always selects in section 0.
  d.described("method_selectRowEASimple", "selectRowEASimpleWithRow:animated:",
              {A::notNullInt(std::string("Row")), A::notNullBool(std::string("Animated"))})
      .displayed("Select Row");
  d.described("method_setRightSeparatorInset", "setRightEdgeInsetWithInset:", {A::notNullFloat()});
  d.described("method_setLeftSeparatorInset", "setLeftEdgeInsetWithInset:", {A::notNullFloat()});
  d.described("method_setSeparatorColor",
              "setSeparatorColor:", {A::nullableClassMethodArgument(UIColor::staticClass())})
      .on(kView);
  d.described("method_setAllowsSelection", "setAllowsSelection:", {A::notNullBool()}).on(kView);
  d.described("method_setAllowsMultipleSelection", "setAllowsMultipleSelection:", {A::notNullBool()}).on(kView);
  // Sent to the refresh control reached through "view.refreshControl", not to the table.
  d.described("method_endScrollDownRefreshing", "endRefreshing")
      .on("view.refreshControl")
      .displayed("End Scroll Down to Refresh Animation");
  d.described("method_setIsScrollEnabled", "setScrollEnabled:", {A::notNullBool()}).on(kView);
  // Builds a fresh not-null VXModel descriptor on each call, so each of the four entries below
  // gets its own.
  const auto model = [] { return A::notNullClassMethodArgument(VXModel::staticClass()); };
  d.described("method_getTableViewDatasource", "tableViewDatasource", {}, model()).unlisted();
  d.described("method_setTableViewDatasource", "setTableViewDatasource:", {model()}).unlisted();
  d.described("method_getTableViewDelegate", "tableViewDelegate", {}, model()).unlisted();
  d.described("method_setTableViewDelegate", "setTableViewDelegate:", {model()}).unlisted();
}
