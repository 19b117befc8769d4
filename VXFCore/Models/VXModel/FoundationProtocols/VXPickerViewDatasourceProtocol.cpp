/*
 * Declares the two picker-view data source callbacks a model answers with user functions, with
 * VXPickerView as the view's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"

#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Both rows return an integer and set the trailing flag, unlike the picker delegate's rows, which
// leave it at its default.
const std::vector<C> kPickerViewDatasourceCallbacks = {
    {"numberOfComponentsInPickerView:",
     "numberOfComponentsInPickerView:",
     {{A::ViewModel, "picker View"}},
     C::Result::Integer,
     true},
    {"pickerView:numberOfRowsInComponent:",
     "pickerView:numberOfRowsInComponent:",
     {{A::ViewModel, "picker View"}, {A::Integer, "component"}},
     C::Result::Integer,
     true},
};

}  // namespace

std::span<const VXFoundationCallback> VXPickerViewDatasourceProtocol::callbacks() {
  return kPickerViewDatasourceCallbacks;
}

ObjCClass* VXPickerViewDatasourceProtocol::viewModelClass() { return VXPickerView::staticClass(); }

void VXPickerViewDatasourceProtocol::declareRuntimeFace(objc::ClassDeclaration<VXPickerViewDatasourceProtocol>& d) {
  declareFoundationFace(d);
}
