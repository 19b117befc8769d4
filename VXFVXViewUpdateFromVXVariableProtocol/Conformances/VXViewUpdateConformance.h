#pragma once
// What the view update conformances share. A conformance is a category on
// one view class: it adopts VXViewUpdateFromVXVariableProtocol and answers
// the update from a value and the support of a value's class itself, as the
// messages "updateUsingValue:" and "isSupportingUpdateValueFromClass:isArray:"
// or, for the collection view and the search bar, called directly without
// showing them to the runtime. The update from a variable and the support
// of a variable are the protocol's own operations and no message.
//
// An update runs one of the view class's own described methods on the view
// at once, as a VXMethodInvocation, so a value from a variable takes the
// path of a call from a user function. The described method is always the
// conformance's class's (a subclass of a label still gets the label's).
#include <initializer_list>
#include <string_view>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"

class NSString;

namespace VXViewUpdateConformance {

/// Whether `cls` is one of `classes` itself (a subclass is not).
bool isOneOf(const ObjCClass* cls, std::initializer_list<ObjCClass*> classes);
/// Runs the described method that `builder` gives for `cls` on the view,
/// with the arguments.
void invokeDescribed(const id& view, ObjCClass* cls, std::string_view builder, VXInvocation::Arguments arguments);
/// The text a value shows: the empty text for none, a text as it is, a
/// number's text and, when `takesURL`, a URL's absolute string; none for
/// any other value.
Ref<NSString> textOf(const id& value, bool takesURL);

/// How the protocol reaches a conformance's two requirements.
enum class Reached { byMessage, directly };

/// Adopts the protocol on `View` with `Conformance`; reached by message, the
/// class answers the two selectors, directly it shows nothing of them.
template <class Conformance, class View> void declare(objc::ClassDeclaration<View>& d, Reached reached) {
  if (reached == Reached::directly) {
    // The protocol hands over only views of this class or of a subclass.
    VXViewUpdateFromVXVariableProtocol::adopt(
        View::staticClass(),
        {+[](NSObject& view, const id& value) { Conformance::updateUsingValue(static_cast<View&>(view), value); },
         &Conformance::isSupportingUpdateValueFromClass});
    return;
  }
  VXViewUpdateFromVXVariableProtocol::adopt(View::staticClass());
  d.method("updateUsingValue:", &Conformance::updateUsingValue);
  // A class operation answered by instances.
  d.method(
      "isSupportingUpdateValueFromClass:isArray:",
      +[](View*, ObjCClass* cls, bool isArray) { return Conformance::isSupportingUpdateValueFromClass(cls, isArray); });
}

}  // namespace VXViewUpdateConformance
