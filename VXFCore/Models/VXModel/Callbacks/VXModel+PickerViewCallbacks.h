#pragma once
// A category of VXModel: the picker callbacks: the picker's
// view model, then the row and the component (or the component) as
// numbers; the default when there is no function or it answers no value
// of the expected kind.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class NSString;
class UIPickerView;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelPickerViewCallbacks {
  /// 0 by default.
  static NSInteger numberOfComponentsInPickerView(VXModel* model, const Ref<UIPickerView>& pickerView);
  static NSInteger pickerViewNumberOfRowsInComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                     NSInteger component);
  static void pickerViewDidSelectRowInComponent(VXModel* model, const Ref<UIPickerView>& pickerView, NSInteger row,
                                                NSInteger component);
  /// The number narrowed to 32 bits; 0 by default.
  static CGFloat pickerViewWidthForComponent(VXModel* model, const Ref<UIPickerView>& pickerView, NSInteger component);
  static CGFloat pickerViewRowHeightForComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                 NSInteger component);
  /// The returned text; none by default and for any other answer.
  static Ref<NSString> pickerViewTitleForRowForComponent(VXModel* model, const Ref<UIPickerView>& pickerView,
                                                         NSInteger row, NSInteger component);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
