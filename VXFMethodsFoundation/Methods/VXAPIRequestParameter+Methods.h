#pragma once
// Reading and changing a REST request parameter from user functions: its
// name, description, required flag and value type. The core's table of
// offered classes does not list the class, so method choosers never offer
// these entries; they are answered when asked for by identifier.
#include <string>

#include "VXFCore/Models/API/VXAPIRequestParameter.h"

template <class T> class VXClassDeclaration;

struct VXAPIRequestParameterVXFMethodsFoundation {
  /// The runtime name of the value type's class; empty when the type has
  /// no class (a number, boolean, block or model kind) or there is none.
  static std::string getParameterTypeClassString(VXAPIRequestParameter* self);
  /// Makes the value type a not-nullable, unnamed object of the class of
  /// that runtime name. A name no class bears changes nothing (logged).
  static void setParamaterType(VXAPIRequestParameter* self, const std::string& className);

  /// The described methods, listed under "VXAPIRequestParameter".
  static void declareRuntimeFace(VXClassDeclaration<VXAPIRequestParameter>& d);
};
