/*
 * Declares how VXTextField appears to the runtime: the properties reachable by key, the adopted
 * protocols, and the described methods user functions can call. Entries with `.on(kView)` go to
 * the UITextField. The rest go to the VXTextField's own members, such as the stored placeholder
 * and its colour. The unlisted entries at the end exist for the archive, which reads every value
 * through the described getters.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITextField.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewGetValueFace.h"

void VXTextField::declareRuntimeFace(VXClassDeclaration<VXTextField>& d) {
  using F = VXTextField;
  using A = VXMethodArgument;
  constexpr const char* kView = "view";
  // Shorthand for a nullable class argument, used for the colour and font entries.
  const auto nullable = [](ObjCClass* cls) { return A::nullableClassMethodArgument(cls); };
  ObjCClass* const color = UIColor::staticClass();
  ObjCClass* const font = UIFont::staticClass();

  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  // The `+` turns the lambda into a plain function pointer. The incoming value passes through
  // ControlArchive::delegateModel before it becomes the delegate.
  d.property(
      "textFieldDelegate", &F::textFieldDelegate,
      +[](F* self, id value) { self->setTextFieldDelegate(ControlArchive::delegateModel(value, *self)); });
  d.property("placeholder", &F::placeholder, &F::setPlaceholder);
  d.property("placeholderColor", &F::placeholderColor, &F::setPlaceholderColor);
  // Exposed as a raw NSInteger. A value VXTextAlignmentFromUserRawValue rejects is dropped without
  // a log, unlike the archive read, which logs it.
  d.property(
      "textAlignment", +[](F* self) { return static_cast<NSInteger>(self->textAlignment()); },
      +[](F* self, NSInteger raw) {
        if (auto alignment = VXTextAlignmentFromUserRawValue(raw)) self->setTextAlignment(*alignment);
      });
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.method("setAllFoundationProtocolsTo:", &F::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &F::expectedVXFoundationProtocols);
  adoptVXViewGetValueProtocol(d);
  d.adopts(VXViewCurrentValueDescription::protocol());
  d.method("getCurrentValueDescription", &F::getCurrentValueDescription);

  // The described methods: the view's, then the text field's 22.
  d.listsSuperclassEntriesFirst();
  d.described("method_getText", "text", {}, A::notNullNSStringClass()).on(kView);
  // No `.on`: the placeholder lives in the VXTextField, which keeps the UITextField's appearance
  // up to date.
  d.described("method_getPlaceholder", "placeholder", {}, A::nullableNSStringClass());
  d.described("method_getPlaceholderColor", "placeholderColor", {}, nullable(color));
  d.described("method_getFont", "font", {}, nullable(font)).on(kView);
  // The entry id keeps the archive's "Alingment" spelling while the selector is "textAlignment".
  d.described("method_getTextAlingment", "textAlignment", {}, A::notNullInt());
  d.described("method_getTextColor", "textColor", {}, nullable(color)).on(kView);
  d.described("method_getBorderStyle", "borderStyle", {}, A::notNullInt()).on(kView);
  d.described("method_setText", "setText:", {A::notNullNSStringClass()}).on(kView);
  d.described("method_setPlaceholder", "setPlaceholder:", {A::nullableNSStringClass()});
  d.described("method_setPlaceholderColor", "setPlaceholderColor:", {nullable(color)});
  d.described("method_setFont", "setFont:", {nullable(font)}).on(kView);
  d.described("method_setTextAlingment", "setTextAlignment:", {A::notNullInt()});
  d.described("method_setTextColor", "setTextColor:", {nullable(color)}).on(kView);
  d.described("method_setBorderStyle", "setBorderStyle:", {A::notNullInt()}).on(kView);
  // Answers whether the field took or gave up first-responder status.
  d.described("method_becomeFirstResponder", "becomeFirstResponder", {}, A::notNullBool()).on(kView);
  d.described("method_resignFirstResponder", "resignFirstResponder", {}, A::notNullBool()).on(kView);
  d.described("method_getAutocapitalizationType", "autocapitalizationType", {}, A::notNullInt()).on(kView);
  d.described("method_setAutocapitalizationType", "setAutocapitalizationType:", {A::notNullInt()}).on(kView);
  // The keyboard type goes through the text field's own methods, listed under described ids
  // instead of being sent to the view.
  d.method("getKeyboardType", &F::getKeyboardType).listed("method_getKeyboardType");
  d.method("setKeyboardType:", &F::setKeyboardType).listed("method_setKeyboardType");
  d.described("method_getIsSecureTextEntry", "isSecureTextEntry", {}, A::notNullBool()).on(kView);
  d.described("method_setIsSecureTextEntry", "setSecureTextEntry:", {A::notNullBool()}).on(kView);
  // The archive's: not offered to user functions.
  d.described("method_getDelegate", "textFieldDelegate", {}, A::notNullClassMethodArgument(VXModel::staticClass()))
      .unlisted();
  d.described("method_setDelegate", "setTextFieldDelegate:", {A::notNullClassMethodArgument(VXModel::staticClass())})
      .unlisted();
  // Only a getter is declared for the return key type; the archive writer reads it through this
  // id.
  d.described("method_getReturnKeyType", "returnKeyType", {}, A::notNullInt()).on(kView).unlisted();
}
