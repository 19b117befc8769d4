// The archive of a table view: its data source and delegate models, its
// array data source, separator and selection settings and its two lists of
// event actions, beside the view keys.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITableView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/ListViewArchive.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

using ListViewArchive::archivesOf;
using ListViewArchive::eventActions;

id VXTableView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Stored properties are reset before any key is read, so the base read and every step after it
  // start from the reset values.
  resetStoredProperties();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  // The data source and the delegate are archived by unique id. Their setters are queued with the
  // id instead of being invoked here.
  if (const std::string* datasourceId = JSONRead::text(json, "datasourceUniqueId"))
    queueLiveModelSetter(VXTableView::staticClass(), "method_setTableViewDatasource", *datasourceId);
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXTableView::staticClass(), "method_setTableViewDelegate", *delegateId);
  // The array data source is built from its own sub-dictionary and receives a reference to this
  // table.
  if (Ref<NSDictionary> archive = JSONRead::dictionary(json, "automatedArrayDatasource"))
    setAutomatedArrayDatasource(
        std::make_shared<TableViewAutomatedArrayDatasource>()->initWithJSONDictionary(archive, selfRef()));

  const Ref<UITableView> table = tableView();
  const RequiredJSONValue required(json, "The table view " + uniqueId());
  // Separator style is read through RequiredJSONValue, labelled with this table's id, and cast to
  // the UIKit enum without a range check.
  table->setSeparatorStyle(static_cast<UITableViewCellSeparatorStyle>(required.integer("separatorStyle")));
  // From here on each key is applied only when it is present in the right form; otherwise the view
  // keeps its current value.
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, "separatorColor"))
    table->setSeparatorColor(UIColorVXFCore::colorWithJSONDictionary(color));
  // The insets go through the model's edge-inset setters rather than straight to the view, and are
  // narrowed to float.
  if (Ref<NSNumber> inset = JSONRead::number(json, "rightSeparatorInset")) setRightEdgeInset(inset->floatValue());
  if (Ref<NSNumber> inset = JSONRead::number(json, "leftSeparatorInset")) setLeftEdgeInset(inset->floatValue());
  if (auto allows = JSONRead::boolean(json, "allowsSelection")) table->setAllowsSelection(*allows);
  if (auto allows = JSONRead::boolean(json, "allowsMultipleSelection")) table->setAllowsMultipleSelection(*allows);
  // Each archived action list is appended in order through the add methods.
  for (const Ref<EventAction>& action : eventActions(json, "selectItemEventActions")) addSelectItemEventAction(action);
  for (const Ref<EventAction>& action : eventActions(json, "refreshControlEventActions"))
    addRefreshControlEventAction(action);
  // Cell templates are registered and scrolling is locked only after every key has been read.
  registerCellTemplates();
  disableScrollingUnlessAppIsRunning();
  return self();
}

Ref<NSMutableDictionary> VXTableView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  // An id is written only when a data source or delegate is set, so an unset one leaves its key
  // absent.
  if (Ref<VXModel> model = tableViewDatasource())
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "datasourceUniqueId");
  if (Ref<VXModel> model = tableViewDelegate())
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "delegateUniqueId");
  const id me = self();
  // Each value comes from invoking the named described method on this table, so the archive holds
  // exactly what that getter returns.
  const auto get = [&](const char* builder) {
    return VXMethodInvocation::methodInvocationWithObject(me, describedMethod(VXTableView::staticClass(), builder))
        ->invokeAndGetReturnedObject();
  };
  json->setObject(get("method_getSeparatorStyle"), "separatorStyle");
  // The colour is written only when the getter answers a UIColor; any other answer leaves the key
  // out.
  if (auto color = cast<UIColor>(get("method_getSeparatorColor")))
    json->setObject(UIColorVXFCore::jsonDictionary(*color), "separatorColor");
  json->setObject(get("method_getRightSeparatorInset"), "rightSeparatorInset");
  json->setObject(get("method_getLeftSeparatorInset"), "leftSeparatorInset");
  json->setObject(get("method_getAllowsSelection"), "allowsSelection");
  json->setObject(get("method_getAllowsMultipleSelection"), "allowsMultipleSelection");
  // The array data source and the two action lists are written only when they exist or have
  // entries, so reading an archive without them adds nothing.
  if (const auto& datasource = list_.arrayDatasource())
    json->setObject(datasource->jsonDictionary(), "automatedArrayDatasource");
  if (hasSelectItemEventActions())
    json->setObject(archivesOf(list_.selectItemEventActions()), "selectItemEventActions");
  if (hasRefreshControlEventActions())
    json->setObject(archivesOf(list_.refreshControlEventActions()), "refreshControlEventActions");
  return json;
}
