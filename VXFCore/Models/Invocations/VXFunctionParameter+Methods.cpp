/*
 * Registers VXFunctionParameter's runtime face: the two JSON protocols, the initialisers and
 * accessor, the class constructors, and returnValueOf: as a described method taking one non-null
 * object and answering one.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"

void VXFunctionParameter::declareRuntimeFace(VXClassDeclaration<VXFunctionParameter>& d) {
  using P = VXFunctionParameter;
  using A = VXMethodArgument;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.method("initWithIndex:", &P::initWithIndex);
  d.method("parameterIndex", &P::parameterIndex);
  d.method("JSONDictionary", &P::jsonDictionary);
  d.method("initWithJSONDictionary:", &P::initWithJSONDictionary);
  d.classMethod("functionParameterForSelf", &P::forSelf);
  d.classMethod("functionParameterWithIndex:", &P::functionParameterWithIndex);
  d.classMethod(
      "VXFunctionParameterSelf", +[]() -> NSInteger { return P::VXFunctionParameterSelf; });
  d.classMethod("returnValueOf:", &P::returnValueOf);
  d.described("method_returnValueOfFunctionParameter",
              "returnValueOf:", {A::notNullClassMethodArgument(NSObject::staticClass())},
              A::notNullClassMethodArgument(NSObject::staticClass()));
}
