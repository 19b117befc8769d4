// The archive of a collection view: its flow layout settings (read before
// the scroll view makes the UIKit view), its data source and delegate
// models, its selection settings, its array data source and its two lists
// of event actions, beside the scroll view keys.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/AutomatedArrayDatasource/CollectionViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/ListViewArchive.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"

id VXCollectionView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetStoredProperties();
  const NSDictionary& json = *jsonDictionary;
  {
    // Before the scroll view reads anything: the UIKit view is made with them.
    const std::string owner = "The collection view " + (JSONRead::optionalText(json, "uniqueId").value_or("?"));
    const RequiredJSONValue required(json, owner);
    const NSInteger direction = required.integer("scrollDirection");
    if (direction != 0 && direction != 1) required.fail("scrollDirection", "0 (vertical) or 1 (horizontal)");
    scrollDirection_ = static_cast<ScrollDirection>(direction);
    minimumLineSpacing_ = required.float32("minimumLineSpacing");
    minimumInteritemSpacing_ = required.float32("minimumInteritemSpacing");
  }
  VXScrollView::initWithJSONDictionary(jsonDictionary);
  if (const std::string* datasourceId = JSONRead::text(json, "datasourceUniqueId"))
    queueLiveModelSetter(VXCollectionView::staticClass(), "method_setCollectionViewDatasource", *datasourceId);
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXCollectionView::staticClass(), "method_setCollectionViewDelegate", *delegateId);
  const Ref<UICollectionView> grid = collectionView();
  if (auto allows = JSONRead::boolean(json, "allowsSelection")) grid->setAllowsSelection(*allows);
  if (auto allows = JSONRead::boolean(json, "allowsMultipleSelection")) grid->setAllowsMultipleSelection(*allows);
  grid->setCollectionViewLayout(newCollectionViewFlowLayout());
  grid->registerClassForCellWithReuseIdentifier(UIMasterCollectionViewCell::staticClass(),
                                                UIMasterCollectionViewCell::reuseIdentifier);
  if (Ref<NSDictionary> archive = JSONRead::dictionary(json, "automatedArrayDatasource"))
    setAutomatedArrayDatasource(
        std::make_shared<CollectionViewAutomatedArrayDatasource>()->initWithJSONDictionary(archive, selfRef()));
  for (const Ref<EventAction>& action : ListViewArchive::eventActions(json, "selectItemEventActions"))
    addSelectItemEventAction(action);
  for (const Ref<EventAction>& action : ListViewArchive::eventActions(json, "refreshControlEventActions"))
    addRefreshControlEventAction(action);
  disableScrollingUnlessAppIsRunning();
  return self();
}

Ref<NSMutableDictionary> VXCollectionView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXScrollView::jsonDictionary();
  const id me = self();
  const auto get = [&](const char* builder) {
    return VXMethodInvocation::methodInvocationWithObject(me, describedMethod(VXCollectionView::staticClass(), builder))
        ->invokeAndGetReturnedObject();
  };
  if (auto model = cast<VXModel>(get("method_getCollectionViewDatasource")))
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "datasourceUniqueId");
  if (auto model = cast<VXModel>(get("method_getCollectionViewDelegate")))
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "delegateUniqueId");
  constexpr std::pair<const char*, const char*> kSettings[] = {
      {"scrollDirection", "method_getScrollDirection"},
      {"allowsSelection", "method_getAllowsSelection"},
      {"allowsMultipleSelection", "method_getAllowsMultipleSelection"},
      {"minimumLineSpacing", "method_getMinimumLineSpacing"},
      {"minimumInteritemSpacing", "method_getMinimumInteritemSpacing"},
  };
  for (const auto& [key, builder] : kSettings)
    if (id value = get(builder)) json->setObject(value, key);
  if (const auto& datasource = list_.arrayDatasource())
    json->setObject(datasource->jsonDictionary(), "automatedArrayDatasource");
  if (hasSelectItemEventActions())
    json->setObject(ListViewArchive::archivesOf(list_.selectItemEventActions()), "selectItemEventActions");
  if (hasRefreshControlEventActions())
    json->setObject(ListViewArchive::archivesOf(list_.refreshControlEventActions()), "refreshControlEventActions");
  return json;
}
