// The archive of a cell template: "type", "contentView", "size",
// "dynamicSize" and "dataBinderHelper" beside the model keys.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

// The label "The cell " plus the uniqueId (or "without id") prefixes every failure raised through
// `required`, so an error names both the cell and the key.
id VXCell::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  const NSDictionary& json = *jsonDictionary;
  const RequiredJSONValue required(json, "The cell " + JSONRead::optionalText(json, "uniqueId").value_or("without id"));
  dynamicSize_ = false;
  // The missing "size" object is logged first; the next line then fails on the same key, so the
  // log line appears before the broken invariant.
  if (!JSONRead::dictionary(json, "size")) VXFLog::log()->error("Should contain size dictionary");
  Ref<NSDictionary> sizeArchive = required.dictionary("size");
  // Only the raw values 1 and 2 pass; a 3 or a text value fails with "a whole number 1 or 2".
  const NSInteger type = required.integer("type", "a whole number 1 or 2");
  if (type != static_cast<NSInteger>(CellType::tableView) && type != static_cast<NSInteger>(CellType::collectionView))
    required.fail("type", "a whole number 1 or 2");
  type_ = static_cast<CellType>(type);
  Ref<NSDictionary> contentArchive = required.dictionary("contentView");
  Ref<VXView> contentView = ArchiveReadContext::readNested(
      *contentArchive, "contentView", [&] { return VXView::viewWithJSONDictionary(contentArchive); });
  contentView->view()->setUserInteractionEnabled(true);
  size_ = VXSize::sizeWithJSONDictionary(sizeArchive);
  dynamicSize_ = JSONRead::boolean(json, "dynamicSize").value_or(false);
  dataBinderHelper_.reset();
  VXModel::initWithJSONDictionary(jsonDictionary);
  // The content view is set after the base read, so it joins the registry of the model as read,
  // and wiring below can find its views there.
  setContentView(contentView);
  wireContentWhileRunning();
  // With no "dataBinderHelper" key the factory is handed no dictionary, as a new template's binder
  // is.
  setDataBinderHelper(
      VXModelDataBinderHelper::binderWithJSONDictionary(JSONRead::dictionary(json, "dataBinderHelper")));
  for (const std::string& name : allVariableNames()) getVariableWithName(name)->setDataBindingHelper(dataBinderHelper_);
  return self();
}

Ref<VXCell> VXCell::cellWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto cell = std::make_shared<VXCell>();
  cell->initWithJSONDictionary(jsonDictionary);
  return cell;
}

// rootVXView, size and dataBinderHelper end in a broken invariant when unset, so only a fully set
// cell can be written.
Ref<NSMutableDictionary> VXCell::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXModel::jsonDictionary();
  json->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(type_)), "type");
  json->setObject(rootVXView()->jsonDictionary(), "contentView");
  json->setObject(size()->jsonDictionary(), "size");
  json->setObject(NSNumber::numberWithBool(dynamicSize_), "dynamicSize");
  json->setObject(dataBinderHelper()->jsonDictionary(), "dataBinderHelper");
  return json;
}
