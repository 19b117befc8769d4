/*
 * Declares three of the parameter's accessor pairs to the runtime; the value descriptor in
 * parameterType is not among them.
 */
#include "Models/VXAPI/VXAPIRequestParameter.h"

#include "Runtime/ClassDeclaration.h"

void VXAPIRequestParameter::declareRuntimeFace(objc::ClassDeclaration<VXAPIRequestParameter>& d) {
  using P = VXAPIRequestParameter;
  d.property("name", &P::name, &P::setName);
  d.property("parameterDescription", &P::parameterDescription, &P::setParameterDescription);
  d.property("isRequired", &P::isRequired, &P::setIsRequired);
}
