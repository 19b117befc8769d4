// The archive of a picker: its data source and delegate models and its
// array data source, beside the view keys.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/AutomatedArrayDatasource/PickerViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/VXViews/ListViewArchive.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

// Clearing first means re-initialising drops the models and the array data source of an earlier
// setup before the view keys are read.
id VXPickerView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetStoredProperties();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  // The setter is queued to run after setup with the id, because the model it names may not exist
  // yet. The descriptor must match the unlisted setter in declareRuntimeFace.
  if (const std::string* datasourceId = JSONRead::text(json, "datasourceUniqueId"))
    queueLiveModelSetter(VXPickerView::staticClass(), "method_setPickerViewDatasource", *datasourceId);
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXPickerView::staticClass(), "method_setPickerViewDelegate", *delegateId);
  // Whatever the object holds, it asks for an array data source.
  if (JSONRead::dictionary(json, "automatedArrayDatasource")) enableAutomatedArrayDatasource();
  // Any dictionary under the key installs a fresh array data source, even an empty one.
  return self();
}

Ref<NSMutableDictionary> VXPickerView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  // The weak reference yields null for a model that is gone, and the key is then left out.
  if (Ref<VXModel> model = pickerViewDatasource())
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "datasourceUniqueId");
  if (Ref<VXModel> model = pickerViewDelegate())
    json->setObject(NSString::stringWithUTF8String(model->uniqueId()), "delegateUniqueId");
  // The array data source writes its own dictionary under the key.
  if (automatedArrayDatasource_)
    json->setObject(automatedArrayDatasource_->jsonDictionary(), "automatedArrayDatasource");
  return json;
}
