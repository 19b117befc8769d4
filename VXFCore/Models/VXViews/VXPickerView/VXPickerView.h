#pragma once
// The model of a picker: a view over a UIPickerView whose wheels come
// either from a model that answers the picker callbacks with its user
// functions (the data source and delegate models, held weakly and handed
// on to the UIPickerView) or from an array data source that fills one
// wheel with the texts of a list.
//
// Archive, beside the view keys: "datasourceUniqueId" and
// "delegateUniqueId" (queued after-setup invocations of the unlisted
// setters) and "automatedArrayDatasource" (any object installs one; it is
// written back as {"enabled": true}).
//
// A bound list reaches the array data source through updateUsingValue,
// which the view-update library's conformance calls: a list of texts
// replaces the rows, a list of numbers replaces them by the numbers' texts,
// anything else (a list that mixes kinds, no list) empties them; a picker
// without an array data source ignores it.
//
// Runtime: "VXPickerView"; its face is listed in docs/runtime-faces.md.
#include <vector>

#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class PickerViewAutomatedArrayDatasource;
class UIPickerView;
class VXProtocol;

class VXPickerView;
extern template class VXTypedView<VXPickerView, UIPickerView, VXView>;

class VXPickerView : public VXTypedView<VXPickerView, UIPickerView, VXView>,
                     public AutomatedArrayDatasourceWithoutCellProtocol {
  VX_OBJECT(VXPickerView, VXView)
 public:
  VXPickerView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  /// `view` must be a UIPickerView.
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  Ref<UIPickerView> pickerView() const { return typedUIView(); }

  Ref<VXModel> pickerViewDatasource() const { return pickerViewDatasource_.lock(); }
  /// The model becomes the UIPickerView's data source (none clears it).
  void setPickerViewDatasource(const Ref<VXModel>& model);
  Ref<VXModel> pickerViewDelegate() const { return pickerViewDelegate_.lock(); }
  /// The model becomes the UIPickerView's delegate (none clears it).
  void setPickerViewDelegate(const Ref<VXModel>& model);

  Ref<AutomatedArrayDatasource> automatedArrayDatasource() const override;
  /// A picker array data source is stored and becomes the UIPickerView's
  /// data source and delegate; any other value stores none and leaves the
  /// UIPickerView alone.
  void setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) override;
  void enableAutomatedArrayDatasource() override;

  /// The model answers the wheels and the picks unless an array data
  /// source is installed.
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model);
  /// A new VXPickerViewDatasourceProtocol and VXPickerViewDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;

  /// Selects the row of component 0 (the UIKit picker ignores a row outside
  /// its wheels, with a log line).
  void selectRowEASimpleWithRowAnimated(NSInteger row, bool animated);

  void updateUsingValue(const id& value);

  static void declareRuntimeFace(VXClassDeclaration<VXPickerView>& d);

 private:
  void resetStoredProperties();

  WeakRef<VXModel> pickerViewDatasource_;
  WeakRef<VXModel> pickerViewDelegate_;
  Ref<PickerViewAutomatedArrayDatasource> automatedArrayDatasource_;
};
