// The archive of a cell template: "contentView", "size", "dynamicSize" and
// "dataBinderHelper" beside the model keys.
#include "Foundation/NSNumber.h"
#include "Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "Helpers/JSON/JSONRead.h"
#include "Helpers/JSON/RequiredJSONValue.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/VXCell/VXCell.h"
#include "Models/VXSize/VXSize.h"
#include "Models/VXViews/VXView/VXView.h"

id VXCell::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  VXModel::initWithJSONDictionary(jsonDictionary);
  const RequiredJSONValue required(*jsonDictionary, "The cell " + uniqueId());
  Ref<NSDictionary> contentArchive = required.dictionary("contentView");
  Ref<NSDictionary> sizeArchive = required.dictionary("size");
  setContentView(ArchiveReadContext::readNested(*contentArchive, "contentView",
                                                [&] { return VXView::viewWithJSONDictionary(contentArchive); }));
  size_ = VXSize::sizeWithJSONDictionary(sizeArchive);
  dynamicSize_ = JSONRead::boolean(*jsonDictionary, "dynamicSize").value_or(false);
  setDataBinderHelper(VXModelDataBinderHelper::binderWithJSONDictionary(
      JSONRead::dictionary(*jsonDictionary, "dataBinderHelper")));
  return self();
}

Ref<VXCell> VXCell::cellWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto cell = std::make_shared<VXCell>();
  cell->initWithJSONDictionary(jsonDictionary);
  return cell;
}

Ref<NSMutableDictionary> VXCell::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXModel::jsonDictionary();
  json->setObject(rootVXView()->jsonDictionary(), "contentView");
  json->setObject(size()->jsonDictionary(), "size");
  json->setObject(NSNumber::numberWithBool(dynamicSize_), "dynamicSize");
  json->setObject(dataBinderHelper()->jsonDictionary(), "dataBinderHelper");
  return json;
}
