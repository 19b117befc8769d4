/*
 * Implements the text field model over its UITextField: the stored delegate, placeholder and
 * placeholder colour, the alignment and keyboard bridges, and the value and description answers.
 * The placeholder text and colour live in the model. Each of their setters rebuilds the view's
 * placeholder through updatePlaceholderAppearance, so the two can be set in either order.
 * Alignment, keyboard type and text are read from or written straight to the view returned by
 * textFieldView, with nothing kept here.
 */
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/NSAttributedStringKeys.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITextField.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewTextValue.h"

namespace {

constexpr size_t kDescriptionLength = 40;

}  // namespace

void VXTextField::resetStoredProperties() {
  textFieldDelegate_.reset();
  placeholderColor_ = nullptr;
  placeholder_.reset();
}

id VXTextField::initWithFrame(const CGRect& frame) {
  // The stored fields are cleared before VXView's initialiser makes the view, so resetting must
  // touch only the fields and never the view.
  resetStoredProperties();
  return VXView::initWithFrame(frame);
}

// The VXTypedView members for this class are made here, matching the extern template declared
// before the class in the header.
template class VXTypedView<VXTextField, UITextField, VXView>;

// The weak field lets textFieldDelegate report the model without owning it, and the view gets the
// same model as its UIKit delegate.
void VXTextField::setTextFieldDelegate(const Ref<VXModel>& model) {
  textFieldDelegate_ = model;
  textFieldView()->setDelegate(model);
}

void VXTextField::setPlaceholder(std::optional<std::string> placeholder) {
  placeholder_ = std::move(placeholder);
  updatePlaceholderAppearance();
}

void VXTextField::setPlaceholderColor(Ref<UIColor> color) {
  placeholderColor_ = std::move(color);
  updatePlaceholderAppearance();
}

void VXTextField::updatePlaceholderAppearance() {
  const Ref<UITextField> field = textFieldView();
  // Example: placeholder "Name" with a red colour gives an attributed "Name" in red. Clearing the
  // colour later takes the plain branch below, which shows "Name" uncoloured.
  if (placeholder_ && placeholderColor_) {
    auto attributes = NSMutableDictionary::dictionary();
    attributes->setObject(placeholderColor_, NSForegroundColorAttributeName);
    field->setAttributedPlaceholder(NSAttributedString::withString(*placeholder_, attributes));
    return;
  }
  // The attributed placeholder is dropped first, so the plain text set next is what the view
  // shows. With no placeholder, neither form remains.
  field->setAttributedPlaceholder(nullptr);
  field->setPlaceholder(placeholder_);
}

VXTextAlignment VXTextField::textAlignment() const {
  return VXTextAlignmentFromNSTextAlignment(textFieldView()->textAlignment());
}

void VXTextField::setTextAlignment(VXTextAlignment alignment) {
  textFieldView()->setTextAlignment(nsTextAlignment(alignment));
}

NSInteger VXTextField::getKeyboardType() const { return textFieldView()->keyboardType(); }

void VXTextField::setKeyboardType(NSInteger rawValue) { textFieldView()->setKeyboardType(rawValue); }

bool VXTextField::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  // NSURL is the one class added on top of the classes VXViewTextValue supports.
  return VXViewTextValue::isSupportedClass(cls) || cls == NSURL::staticClass();
}

id VXTextField::getCurrentValueForClass(const ObjCClass* cls) const {
  const std::string& text = textFieldView()->text();
  // An empty field gives no URL rather than one parsed from empty text.
  if (cls == NSURL::staticClass()) return text.empty() ? nullptr : NSURL::URLWithString(text);
  return VXViewTextValue::valueForClass(text, cls);
}

std::optional<std::string> VXTextField::getCurrentValueDescription() const {
  const Ref<UITextField> field = textFieldView();
  // The placeholder is described up front because several cases below fall back to it.
  auto placeholder = VXViewCurrentValueDescription::describe(field->placeholder(), kDescriptionLength);
  // Only a non-secure field may describe its own text. When that text describes to nothing, the
  // code falls through to the placeholder.
  if (!field->isSecureTextEntry())
    if (auto text = VXViewCurrentValueDescription::describe(field->text(), kDescriptionLength)) return text;
  // Example: a secure field with text "abc" and placeholder "PIN" returns the description of
  // "PIN", and a secure empty field with no placeholder returns none. Only a secure field with
  // text and no placeholder reaches the dots.
  if (placeholder || !field->isSecureTextEntry() || field->text().empty()) return placeholder;
  return "\u2022\u2022\u2022\u2022";
}

std::vector<Ref<VXProtocol>> VXTextField::expectedVXFoundationProtocols() const {
  return {VXTextFieldDelegateProtocol::protocol()};
}
