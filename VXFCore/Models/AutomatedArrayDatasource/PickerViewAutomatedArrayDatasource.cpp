/*
 * Backs a UIPickerView with the list that AutomatedArrayDatasource stores, answering as both its
 * data source and its delegate through the methods registered in declareRuntimeFace. setArray
 * checks the weakly held VXPickerView, stores the list and reloads the picker by invoking the
 * described method_reloadAllComponents through VXMethodInvocation. The picker then asks for one
 * component, for the list's count of rows and for each row's title, which titleForRow checks
 * against the list's bounds.
 */
#include "VXFCore/Models/AutomatedArrayDatasource/PickerViewAutomatedArrayDatasource.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIPickerView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "logging/Log.h"

using PickerDatasource = PickerViewAutomatedArrayDatasource;

Ref<PickerDatasource> PickerDatasource::initWithPickerView(const Ref<VXPickerView>& pickerView) {
  // Held weakly; setArray stops the process when the picker has gone.
  pickerView_ = pickerView;
  return selfRef();
}

Ref<PickerDatasource> PickerDatasource::datasource(const Ref<VXPickerView>& pickerView) {
  return std::make_shared<PickerDatasource>()->initWithPickerView(pickerView);
}

Ref<NSMutableDictionary> PickerDatasource::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  // This flag is all the archive carries, and initWithJSONDictionary:pickerView: never reads it.
  json->setObject(NSNumber::numberWithBool(true), "enabled");
  return json;
}

void PickerDatasource::setArray(const Ref<NSArray>& array) {
  Ref<VXPickerView> picker = pickerView();
  // Checked before the base stores the list, so a lost picker stops the process with the old list
  // left in place.
  if (!picker) fatalError("Should have pickerView");
  AutomatedArrayDatasource::setArray(array);
  VXMethodInvocation::methodInvocationWithObject(
      picker, describedMethod(VXPickerView::staticClass(), "method_reloadAllComponents"))
      ->invoke();
}

Ref<NSString> PickerDatasource::titleForRow(NSInteger row) const {
  const Ref<NSArray>& elements = array();
  // The sign test comes first, so a negative row is never cast to size_t. Example: with 3
  // elements, row 3 or row -1 is logged and gives null, while row 2 gives the last element.
  if (row < 0 || static_cast<size_t>(row) >= elements->count()) {
    VXFLog::log()->error("The picker array data source has no row " + std::to_string(row) + " (" +
                         std::to_string(elements->count()) + " rows)");
    return nullptr;
  }
  // An element that is not an NSString gives null, with no log.
  return cast<NSString>(elements->objectAtIndex(row));
}

void PickerDatasource::declareRuntimeFace(objc::ClassDeclaration<PickerDatasource>& d) {
  d.adopts("UIPickerViewDataSource");
  d.adopts("UIPickerViewDelegate");
  d.withholds("init");  // made only with its picker view
  d.method(
      "initWithJSONDictionary:pickerView:",
      +[](PickerDatasource* self, id, Ref<VXPickerView> picker) { return self->initWithPickerView(picker); });
  d.method("JSONDictionary", &PickerDatasource::jsonDictionary);
  d.method(
      "numberOfComponentsInPickerView:", +[](PickerDatasource*, id) -> NSInteger { return 1; });
  d.method(
      "pickerView:numberOfRowsInComponent:",
      +[](PickerDatasource* self, id, NSInteger) { return static_cast<NSInteger>(self->array()->count()); });
  d.method(
      "pickerView:titleForRow:forComponent:",
      +[](PickerDatasource* self, id, NSInteger row, NSInteger) { return self->titleForRow(row); });
}
