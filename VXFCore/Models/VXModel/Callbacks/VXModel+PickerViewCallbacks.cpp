// The UIPickerViewDataSource and UIPickerViewDelegate callbacks of a model.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIPickerView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+PickerViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

namespace {

// This mirrors the grid helper, with VXPickerView as the view model's class. The call is only
// built here, and each caller chooses how to run it.
template <class Protocol> VXFoundationCallbackCall pickerCall(const VXModel& model, std::string_view selector,
                                                              const Ref<UIPickerView>& pickerView,
                                                              VXInvocation::Arguments values) {
  return VXFoundationCallbackCall(model, Protocol::functionInterface(selector), pickerView, VXPickerView::staticClass(),
                                  std::move(values));
}

/// A width or row height: the number through single precision, else 0.
CGFloat lengthFor(const VXModel& model, std::string_view selector, const Ref<UIPickerView>& pickerView,
                  NSInteger component) {
  // Widths and row heights share this helper. The component is the only argument after the
  // picker's model.
  Ref<NSNumber> length =
      pickerCall<VXPickerViewDelegateProtocol>(model, selector, pickerView, {VXFoundationCallbackIndex(component)})
          .invokeForNumber();
  // The answer passes through floatValue, so precision is lost: an answer of 0.1 comes back as
  // 0.100000001490116… A missing function or a non-number answer gives 0.
  return length ? static_cast<CGFloat>(length->floatValue()) : 0.0;
}

}  // namespace

NSInteger VXModelPickerViewCallbacks::numberOfComponentsInPickerView(VXModel* model,
                                                                     const Ref<UIPickerView>& pickerView) {
  Ref<NSNumber> components =
      pickerCall<VXPickerViewDatasourceProtocol>(*model, "numberOfComponentsInPickerView:", pickerView, {})
          .invokeForNumber();
  // With no answer the picker has 0 components, and so shows nothing.
  return components ? components->integerValue() : 0;
}

NSInteger VXModelPickerViewCallbacks::pickerViewNumberOfRowsInComponent(VXModel* model,
                                                                        const Ref<UIPickerView>& pickerView,
                                                                        NSInteger component) {
  // The component is passed as an index. A missing answer means 0 rows for that component.
  Ref<NSNumber> rows =
      pickerCall<VXPickerViewDatasourceProtocol>(*model, "pickerView:numberOfRowsInComponent:", pickerView,
                                                 {VXFoundationCallbackIndex(component)})
          .invokeForNumber();
  return rows ? rows->integerValue() : 0;
}

void VXModelPickerViewCallbacks::pickerViewDidSelectRowInComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                                   NSInteger row, NSInteger component) {
  // Row first, then component: row 4 of component 1 gives {4, 1}. This is a notification whose
  // answer is dropped.
  pickerCall<VXPickerViewDelegateProtocol>(*model, "pickerView:didSelectRow:inComponent:", pickerView,
                                           {VXFoundationCallbackIndex(row), VXFoundationCallbackIndex(component)})
      .invoke();
}

CGFloat VXModelPickerViewCallbacks::pickerViewWidthForComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                                NSInteger component) {
  // The width for the component, through lengthFor's single-precision path, with 0 as the default.
  return lengthFor(*model, "pickerView:widthForComponent:", pickerView, component);
}

CGFloat VXModelPickerViewCallbacks::pickerViewRowHeightForComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                                    NSInteger component) {
  // The row height for the component, also through lengthFor's single-precision path, with 0 as
  // the default.
  return lengthFor(*model, "pickerView:rowHeightForComponent:", pickerView, component);
}

Ref<NSString> VXModelPickerViewCallbacks::pickerViewTitleForRowForComponent(VXModel* model,
                                                                            const Ref<UIPickerView>& pickerView,
                                                                            NSInteger row, NSInteger component) {
  // The result is null both when the model has no title function and when its answer is not an
  // NSString. Callers receive that null as is.
  return cast<NSString>(
      pickerCall<VXPickerViewDelegateProtocol>(*model, "pickerView:titleForRow:forComponent:", pickerView,
                                               {VXFoundationCallbackIndex(row), VXFoundationCallbackIndex(component)})
          .invokeAndGetReturnedObject());
}

// Each selector string matches the one its function passes to pickerCall, binding the runtime
// selector to the model's function of the same name.
void VXModelPickerViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelPickerViewCallbacks;
  d.method("numberOfComponentsInPickerView:", &C::numberOfComponentsInPickerView);
  d.method("pickerView:numberOfRowsInComponent:", &C::pickerViewNumberOfRowsInComponent);
  d.method("pickerView:didSelectRow:inComponent:", &C::pickerViewDidSelectRowInComponent);
  d.method("pickerView:widthForComponent:", &C::pickerViewWidthForComponent);
  d.method("pickerView:rowHeightForComponent:", &C::pickerViewRowHeightForComponent);
  d.method("pickerView:titleForRow:forComponent:", &C::pickerViewTitleForRowForComponent);
}
