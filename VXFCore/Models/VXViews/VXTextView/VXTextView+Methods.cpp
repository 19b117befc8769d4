#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewGetValueFace.h"

// Declares the text view model's runtime face: the typed "view" selector, the delegate and
// alignment properties, the adopted protocols and the described methods. Entries marked .on(kView)
// go to the object under "view"; the others are answered by the model itself. The final entries
// carry the builder names that the archive uses, and are kept out of the list offered to users.
void VXTextView::declareRuntimeFace(VXClassDeclaration<VXTextView>& d) {
  using V = VXTextView;
  using A = VXMethodArgument;
  constexpr const char* kView = "view";
  // Colour and font arguments are nullable, so a caller may pass none.
  const auto nullable = [](ObjCClass* cls) { return A::nullableClassMethodArgument(cls); };
  ObjCClass* const color = UIColor::staticClass();
  ObjCClass* const font = UIFont::staticClass();
  // Each of the four inset arguments must be a non-null NSNumber.
  const auto number = [] { return A::notNullClassMethodArgument(NSNumber::staticClass()); };

  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.property(
      "textViewDelegate", &V::textViewDelegate,
      +[](V* self, id value) { self->setTextViewDelegate(ControlArchive::delegateModel(value, *self)); });
  d.property(
      "textAlignment", +[](V* self) { return static_cast<NSInteger>(self->textAlignment()); },
      +[](V* self, NSInteger raw) {
        // A raw value that names no alignment is ignored, and the view keeps its alignment.
        if (auto alignment = VXTextAlignmentFromUserRawValue(raw)) self->setTextAlignment(*alignment);
      });
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  d.method("setAllFoundationProtocolsTo:", &V::setAllFoundationProtocolsTo);
  d.method("expectedVXFoundationProtocols", &V::expectedVXFoundationProtocols);
  adoptVXViewGetValueProtocol(d);
  d.adopts(VXViewCurrentValueDescription::protocol());
  d.method("getCurrentValueDescription", &V::getCurrentValueDescription);

  // The described methods: the view's, then the text view's 13.
  d.listsSuperclassEntriesFirst();
  d.described("method_getText", "text", {}, A::nullableNSStringClass()).on(kView);
  d.described("method_getFont", "font", {}, nullable(font)).on(kView);
  // Without .on(kView), the model's own textAlignment answers, converting the view's
  // NSTextAlignment to VXTextAlignment.
  d.described("method_getTextAlingment", "textAlignment", {}, A::notNullInt());
  d.described("method_getTextColor", "textColor", {}, nullable(color)).on(kView);
  // This reports the model's stored flag, which can be true while the view itself stays uneditable
  // outside a running application.
  d.method("isEditable", &V::isEditable).listed("method_getIsEditable");
  d.described("method_setText", "setText:", {A::nullableNSStringClass()}).on(kView);
  d.described("method_setFont", "setFont:", {nullable(font)}).on(kView);
  d.described("method_setTextAlingment", "setTextAlignment:", {A::notNullInt()});
  d.described("method_setTextColor", "setTextColor:", {nullable(color)}).on(kView);
  d.method("setContentInsetWithTop:left:bottom:right:", &V::setContentInsetWithTopLeftBottomRight)
      .described("method_setContentInset", {number(), number(), number(), number()});
  d.method("setIsEditable:", &V::setIsEditable).listed("method_setIsEditable");
  d.described("method_becomeFirstResponder", "becomeFirstResponder", {}, A::notNullBool()).on(kView);
  d.described("method_resignFirstResponder", "resignFirstResponder", {}, A::notNullBool()).on(kView);
  // The archive's: not offered to user functions.
  d.described("method_setTextViewDelegate",
              "setTextViewDelegate:", {A::notNullClassMethodArgument(VXModel::staticClass())})
      .unlisted();
  // It has a builder name so the archive's getter table can read it, but it stays out of the
  // users' list.
  d.method("isSelectable", &V::isSelectable).listed("method_getIsSelectable").unlisted();
  d.method("setIsSelectable:", &V::setIsSelectable);
}
