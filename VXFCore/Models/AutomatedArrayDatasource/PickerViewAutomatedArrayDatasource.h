#pragma once
// The array data source of a picker: one wheel with one row per element
// of its list, titled by the element when it is a text. It is both the
// data source and the delegate of its picker's UIPickerView.
//
// It holds its picker weakly. Archive: {"enabled": true}.
// Runtime: "VXFCore.PickerViewAutomatedArrayDatasource", adopting
// UIPickerViewDataSource and UIPickerViewDelegate; selectors
// initWithJSONDictionary:pickerView:, JSONDictionary,
// numberOfComponentsInPickerView:, pickerView:numberOfRowsInComponent:,
// pickerView:titleForRow:forComponent:. The plain init stops the process.
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"

class NSDictionary;
class NSMutableDictionary;
class NSString;
class UIPickerView;
class VXPickerView;

class PickerViewAutomatedArrayDatasource : public AutomatedArrayDatasource {
  VX_OBJECT_NAMED(PickerViewAutomatedArrayDatasource, AutomatedArrayDatasource,
                  "VXFCore.PickerViewAutomatedArrayDatasource")
 public:
  Ref<PickerViewAutomatedArrayDatasource> initWithPickerView(const Ref<VXPickerView>& pickerView);
  static Ref<PickerViewAutomatedArrayDatasource> datasource(const Ref<VXPickerView>& pickerView);
  Ref<NSMutableDictionary> jsonDictionary() const;

  Ref<VXPickerView> pickerView() const { return pickerView_.lock(); }

  /// Stores the list and reloads the picker through its described reload
  /// method. Without its picker it stops ("Should have pickerView").
  void setArray(const Ref<NSArray>& array) override;

  /// The text at the row, or none (another kind of element, or a row
  /// outside the list, logged); the component is not read.
  Ref<NSString> titleForRow(NSInteger row) const;

  static void declareRuntimeFace(objc::ClassDeclaration<PickerViewAutomatedArrayDatasource>& d);

 private:
  WeakRef<VXPickerView> pickerView_;
};
