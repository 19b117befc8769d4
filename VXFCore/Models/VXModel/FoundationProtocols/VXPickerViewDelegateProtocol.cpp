/*
 * Declares the picker-view delegate callbacks a model answers with user functions, with
 * VXPickerView as the view's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Row callbacks pass the view, the row, then the component. The next list drops the row for the
// per-component questions.
const std::vector<A> kPickerRow = {{A::ViewModel, "picker View"}, {A::Integer, "row"}, {A::Integer, "component"}};
const std::vector<A> kComponent = {{A::ViewModel, "picker View"}, {A::Integer, "component"}};

// Selection returns nothing, width and height return floats, and the title returns a string. No
// row sets the trailing flag.
const std::vector<C> kPickerViewDelegateCallbacks = {
    {"pickerView:didSelectRow:inComponent:", "pickerView:didSelectRow:inComponent:", kPickerRow, C::Result::None},
    {"pickerView:widthForComponent:", "pickerView:widthForComponent:", kComponent, C::Result::Float},
    {"pickerView:rowHeightForComponent:", "pickerView:rowHeightForComponent:", kComponent, C::Result::Float},
    {"pickerView:titleForRow:forComponent:", "pickerView:titleForRow:forComponent:", kPickerRow, C::Result::String},
};

}  // namespace

std::span<const VXFoundationCallback> VXPickerViewDelegateProtocol::callbacks() { return kPickerViewDelegateCallbacks; }

ObjCClass* VXPickerViewDelegateProtocol::viewModelClass() { return VXPickerView::staticClass(); }

void VXPickerViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXPickerViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
