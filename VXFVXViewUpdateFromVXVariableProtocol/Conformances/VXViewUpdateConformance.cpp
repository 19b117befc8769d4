/*
 * Helpers shared by the conformances: exact class lookup, calling a described method by its
 * builder name, and turning a value into text.
 */
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

#include <algorithm>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"

namespace VXViewUpdateConformance {

// A null class gives false, and classes are compared by pointer with no subclass match.
bool isOneOf(const ObjCClass* cls, std::initializer_list<ObjCClass*> classes) {
  return cls && std::find(classes.begin(), classes.end(), cls) != classes.end();
}

void invokeDescribed(const id& view, ObjCClass* cls, std::string_view builder, VXInvocation::Arguments arguments) {
  // Looks up the described method by builder name on cls and invokes it on view with the moved
  // arguments.
  VXMethodInvocation::methodInvocationWithObject(view, describedMethod(cls, builder), std::move(arguments))->invoke();
}

// Returns nullptr to mean "leave the view unchanged". For example, a number 42 gives "42", and a
// URL gives its absolute string only when takesURL is set.
Ref<NSString> textOf(const id& value, bool takesURL) {
  if (!value) return NSString::stringWithUTF8String("");
  if (auto text = cast<NSString>(value)) return text;
  if (auto number = cast<NSNumber>(value)) return NSString::stringWithUTF8String(number->stringValue());
  if (auto url = cast<NSURL>(value); url && takesURL) return NSString::stringWithUTF8String(url->absoluteString());
  return nullptr;
}

}  // namespace VXViewUpdateConformance
