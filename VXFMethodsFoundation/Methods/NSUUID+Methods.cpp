/*
 * Makes a new random UUID and gives its text to user functions, listed as one class method whose
 * result is a non-null NSString.
 */
#include "VXFMethodsFoundation/Methods/NSUUID+Methods.h"

#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

std::string NSUUIDVXFMethodsFoundation::uuid() { return NSUUID::UUID()->UUIDString(); }

void NSUUIDVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<NSUUID>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  d.classMethod("uuid", &NSUUIDVXFMethodsFoundation::uuid)
      .described("method_UUID", {}, VXMethodArgument::notNullClassMethodArgument(NSString::staticClass()));
}
