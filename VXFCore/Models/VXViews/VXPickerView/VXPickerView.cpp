/*
 * Implements the picker model. Its initialisers clear the stored data source, delegate and array
 * data source before the base view initialises. The model setters keep their model weakly and pass
 * it to the UIPickerView. An installed array data source takes both roles on the UIPickerView and
 * blocks setAllFoundationProtocolsTo. updateUsingValue turns a bound list into row titles for the
 * array data source.
 */
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIPickerView.h"
#include "VXFCore/Models/AutomatedArrayDatasource/PickerViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"

// Called by every initialiser, including the archive one, so no earlier state survives
// re-initialisation.
void VXPickerView::resetStoredProperties() {
  pickerViewDatasource_.reset();
  pickerViewDelegate_.reset();
  automatedArrayDatasource_.reset();
}

id VXPickerView::initWithFrame(const CGRect& frame) {
  resetStoredProperties();
  return VXView::initWithFrame(frame);
}

id VXPickerView::initWithView(const Ref<UIView>& view) {
  resetStoredProperties();
  return VXView::initWithView(view);
}

// Explicit instantiation matching the extern template in the header.
template class VXTypedView<VXPickerView, UIPickerView, VXView>;

// The weak copy is what pickerViewDatasource and the archive see; the UIPickerView gets the same
// reference.
void VXPickerView::setPickerViewDatasource(const Ref<VXModel>& model) {
  pickerViewDatasource_ = model;
  pickerView()->setDataSource(model);
}

void VXPickerView::setPickerViewDelegate(const Ref<VXModel>& model) {
  pickerViewDelegate_ = model;
  pickerView()->setDelegate(model);
}

Ref<AutomatedArrayDatasource> VXPickerView::automatedArrayDatasource() const { return automatedArrayDatasource_; }

void VXPickerView::setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>& datasource) {
  // The cast yields null for any other kind. The old array data source is then dropped, while the
  // UIPickerView keeps whatever data source and delegate it had.
  automatedArrayDatasource_ = cast<PickerViewAutomatedArrayDatasource>(datasource);
  if (!automatedArrayDatasource_) return;
  // The array data source replaces any model set earlier in both roles.
  pickerView()->setDataSource(automatedArrayDatasource_);
  pickerView()->setDelegate(automatedArrayDatasource_);
}

void VXPickerView::enableAutomatedArrayDatasource() {
  // A new array data source built for this picker, installed through the setter.
  setAutomatedArrayDatasource(PickerViewAutomatedArrayDatasource::datasource(selfRef()));
}

void VXPickerView::setAllFoundationProtocolsTo(const Ref<VXModel>& model) {
  // Once an array data source is installed, a model would take over its roles, so the call does
  // nothing.
  if (hasEnabledAutomatedArrayDatasource()) return;
  setPickerViewDatasource(model);
  setPickerViewDelegate(model);
}

std::vector<Ref<VXProtocol>> VXPickerView::expectedVXFoundationProtocols() const {
  return {VXPickerViewDatasourceProtocol::protocol(), VXPickerViewDelegateProtocol::protocol()};
}

void VXPickerView::selectRowEASimpleWithRowAnimated(NSInteger row, bool animated) {
  // The component is fixed at 0.
  pickerView()->selectRowInComponentAnimated(row, 0, animated);
}

void VXPickerView::updateUsingValue(const id& value) {
  // A picker without an array data source ignores bound values.
  if (!automatedArrayDatasource_) return;
  // A value that is not an NSArray gives null here, and titles then stays null.
  auto list = cast<NSArray>(value);
  const auto all = [&](ObjCClass* cls) {
    // Every element must be non-null and of the class. An empty list passes both tests and becomes
    // an empty list of titles.
    return std::all_of(list->begin(), list->end(),
                       [cls](const id& element) { return element && element->isKindOfClass(cls); });
  };
  // A list of texts as it is, a list of numbers as their texts; anything
  // else empties the picker.
  Ref<NSArray> titles;
  // For example, ["a", "b"] is used as it is, and [1, 2] becomes ["1", "2"].
  if (list && all(NSString::staticClass())) {
    titles = list;
  } else if (list && all(NSNumber::staticClass())) {
    std::vector<id> texts;
    texts.reserve(list->count());
    for (const id& number : *list)
      texts.push_back(NSString::stringWithUTF8String(cast<NSNumber>(number)->stringValue()));
    titles = NSArray::arrayWithObjects(std::move(texts));
  }
  // The null produced for anything else is what setArray receives.
  automatedArrayDatasource_->setArray(titles);
}
