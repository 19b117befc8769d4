// The UIPickerViewDataSource and UIPickerViewDelegate callbacks of a model.
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXPickerView/VXPickerView.h"
#include "UIKit/UIPickerView.h"

namespace {

template <class Protocol>
VXFoundationCallbackCall pickerCall(const VXModel& model, std::string_view selector, const Ref<UIPickerView>& pickerView,
                                    VXInvocation::Arguments values) {
  // VXPickerView::staticClass() goes with the UIKit picker view, like VXCollectionView for
  // collection calls; the template argument picks the data source or delegate protocol.
  return VXFoundationCallbackCall(model, Protocol::functionInterface(selector), pickerView, VXPickerView::staticClass(),
                                  std::move(values));
}

/// A width or row height: the number through single precision, else 0.
CGFloat lengthFor(const VXModel& model, std::string_view selector, const Ref<UIPickerView>& pickerView,
                  NSInteger component) {
  // Width and row height take only the component index as their argument.
  Ref<NSNumber> length =
      pickerCall<VXPickerViewDelegateProtocol>(model, selector, pickerView, {VXFoundationCallbackIndex(component)})
          .invokeForNumber();
  // The number is read through floatValue and widened to CGFloat, so it carries single precision
  // only; no answer gives 0.
  return length ? static_cast<CGFloat>(length->floatValue()) : 0.0;
}

}  // namespace

NSInteger VXModel::numberOfComponentsInPickerView(const Ref<UIPickerView>& pickerView) const {
  Ref<NSNumber> components =
      pickerCall<VXPickerViewDatasourceProtocol>(*this, "numberOfComponentsInPickerView:", pickerView, {})
          .invokeForNumber();
  // No answer means 0 components, so the picker shows nothing.
  return components ? components->integerValue() : 0;
}

NSInteger VXModel::pickerViewNumberOfRowsInComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const {
  Ref<NSNumber> rows = pickerCall<VXPickerViewDatasourceProtocol>(*this, "pickerView:numberOfRowsInComponent:",
                                                                  pickerView, {VXFoundationCallbackIndex(component)})
                           .invokeForNumber();
  // No answer gives 0 rows for the component.
  return rows ? rows->integerValue() : 0;
}

void VXModel::pickerViewDidSelectRowInComponent(const Ref<UIPickerView>& pickerView, NSInteger row,
                                                NSInteger component) const {
  // Row comes before component: row 4 of component 0 gives the arguments (4, 0).
  pickerCall<VXPickerViewDelegateProtocol>(*this, "pickerView:didSelectRow:inComponent:", pickerView,
                                           {VXFoundationCallbackIndex(row), VXFoundationCallbackIndex(component)})
      .invoke();
}

CGFloat VXModel::pickerViewWidthForComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const {
  return lengthFor(*this, "pickerView:widthForComponent:", pickerView, component);
}

CGFloat VXModel::pickerViewRowHeightForComponent(const Ref<UIPickerView>& pickerView, NSInteger component) const {
  return lengthFor(*this, "pickerView:rowHeightForComponent:", pickerView, component);
}

Ref<NSString> VXModel::pickerViewTitleForRowForComponent(const Ref<UIPickerView>& pickerView, NSInteger row,
                                                         NSInteger component) const {
  // Anything but an NSString, including no answer, gives a null title.
  return cast<NSString>(pickerCall<VXPickerViewDelegateProtocol>(
                            *this, "pickerView:titleForRow:forComponent:", pickerView,
                            {VXFoundationCallbackIndex(row), VXFoundationCallbackIndex(component)})
                            .invokeAndGetReturnedObject());
}
