/*
 * Exposes a request parameter's accessors to user functions. Most entries describe existing
 * runtime selectors such as name and setName:. Two bind C++ helpers that turn the value type into
 * a class name and back.
 */
#include "VXFMethodsFoundation/Methods/VXAPIRequestParameter+Methods.h"

#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "logging/Log.h"

using RequestParameterMethods = VXAPIRequestParameterVXFMethodsFoundation;

// Example: a type whose argumentClass is NSString yields that class's runtime name; a null type,
// or a type without a class, yields an empty string.
std::string RequestParameterMethods::getParameterTypeClassString(VXAPIRequestParameter* self) {
  const auto& type = self->parameterType();
  return type && type->argumentClass() ? type->argumentClass()->name() : std::string();
}

void RequestParameterMethods::setParamaterType(VXAPIRequestParameter* self, const std::string& className) {
  // Looked up through the library's own class lookup; a null result leaves the current type as it
  // was.
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  if (!cls) {
    VXFLog::log()->error("No class named \"" + className + "\" for the type of parameter " + self->name());
    return;
  }
  self->setParameterType(VXMethodArgument::notNullClassMethodArgument(cls));
}

void RequestParameterMethods::declareRuntimeFace(VXClassDeclaration<VXAPIRequestParameter>& d) {
  using A = VXMethodArgument;
  // A factory, so each entry below gets an argument built by its own call.
  auto text = [] { return A::notNullClassMethodArgument(NSString::staticClass()); };
  d.described("method_getName", "name", {}, text());
  d.described("method_getIsRequired", "isRequired", {}, A::notNullBool());
  d.method("getParameterTypeClassString", &RequestParameterMethods::getParameterTypeClassString)
      .described("method_getParameterTypeClassString", {}, text());
  // Only the description's getter result is nullable; its setter below still takes not-null text.
  d.described("method_getParameterDescription", "parameterDescription", {},
              A::nullableClassMethodArgument(NSString::staticClass()));
  d.described("method_setParameterDescription", "setParameterDescription:", {text()});
  // Registered under the selector exactly as spelled here; the runtime answers only to that
  // spelling.
  d.method("setParamaterType:", &RequestParameterMethods::setParamaterType)
      .described("method_setParameterTypeClassName", {text()});
  d.described("method_setIsRequired", "setIsRequired:", {A::notNullBool()});
  d.described("method_setName", "setName:", {text()});
}
