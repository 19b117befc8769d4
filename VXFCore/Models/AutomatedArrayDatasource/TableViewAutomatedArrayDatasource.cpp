/*
 * Backs a UITableView with the list that AutomatedArrayDatasource stores. setArray checks the
 * weakly held VXTableView, stores the list and reloads the table by invoking its described
 * method_reloadData through VXMethodInvocation; UIKit then asks for the row count and for each
 * row's cell. Each cell is dequeued under the template's id and, when it is a
 * UIMasterTableViewCell, handed to hostElement with the template id and row. Failures from both
 * steps are gathered and rethrown once the cell is filled.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UITableView.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"

using TableDatasource = TableViewAutomatedArrayDatasource;

Ref<TableDatasource> TableDatasource::initWithTableView(const Ref<VXTableView>& tableView, std::string vxCellUniqueId) {
  // Held weakly; setArray stops the process if the table has gone by then.
  tableView_ = tableView;
  vxCellUniqueId_ = std::move(vxCellUniqueId);
  return selfRef();
}

Ref<TableDatasource> TableDatasource::datasource(const Ref<VXTableView>& tableView, std::string vxCellUniqueId) {
  return std::make_shared<TableDatasource>()->initWithTableView(tableView, std::move(vxCellUniqueId));
}

Ref<TableDatasource> TableDatasource::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                             const Ref<VXTableView>& tableView) {
  // The second argument labels the source with the table's unique id, or with "no table" when the
  // table is null.
  const RequiredJSONValue required(*jsonDictionary, "The table array data source of " +
                                                        (tableView ? tableView->uniqueId() : std::string("no table")));
  return initWithTableView(tableView, required.text("vxCellUniqueId"));
}

Ref<NSMutableDictionary> TableDatasource::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  // Only the template id is archived; the table is passed again to initWithJSONDictionary.
  json->setObject(NSString::stringWithUTF8String(vxCellUniqueId_), "vxCellUniqueId");
  return json;
}

void TableDatasource::setArray(const Ref<NSArray>& array) {
  Ref<VXTableView> table = tableView();
  // Checked before the base stores the list, so a lost table stops the process with the old list
  // still in place.
  if (!table) fatalError("Should have tableView");
  AutomatedArrayDatasource::setArray(array);
  VXMethodInvocation::methodInvocationWithObject(table,
                                                 describedMethod(VXTableView::staticClass(), "method_reloadData"))
      ->invoke();
}

NSInteger TableDatasource::tableViewNumberOfRowsInSection(const Ref<UITableView>&, NSInteger) const {
  // The section is ignored; since no numberOfSectionsInTableView: is declared, UIKit asks for one
  // section.
  return static_cast<NSInteger>(array()->count());
}

Ref<UITableViewCell> TableDatasource::tableViewCellForRowAtIndexPath(const Ref<UITableView>& tableView,
                                                                     const Ref<NSIndexPath>& indexPath) const {
  // A reused cell whose "prepareForReuse" fails still shows this row's
  // element; then the first failure goes on, and the table keeps the cell.
  FirstFailure failure;
  // The reuse identifier is the template id, so tables showing different templates keep separate
  // reuse pools, unlike the collection data source's fixed identifier.
  Ref<UITableViewCell> cell =
      tableView->dequeueReusableCellWithIdentifierForIndexPath(vxCellUniqueId_, indexPath, failure);
  // The explicit this-> picks the VXTableView accessor over the UITableView parameter of the same
  // name, and its raw pointer is null once the table has gone. A cell that is not a
  // UIMasterTableViewCell is returned as dequeued.
  if (auto host = cast<UIMasterTableViewCell>(cell))
    hostElement(*host, vxCellUniqueId_, this->tableView().get(), "table", indexPath->row(), failure);
  failure.rethrow();
  return cell;
}

void TableDatasource::declareRuntimeFace(objc::ClassDeclaration<TableDatasource>& d) {
  d.adopts("UITableViewDataSource");
  d.withholds("init");  // made only with its table view
  d.method("initWithJSONDictionary:tableView:", &TableDatasource::initWithJSONDictionary);
  d.method("JSONDictionary", &TableDatasource::jsonDictionary);
  d.method("tableView:numberOfRowsInSection:", &TableDatasource::tableViewNumberOfRowsInSection);
  d.method("tableView:cellForRowAtIndexPath:", &TableDatasource::tableViewCellForRowAtIndexPath);
}
