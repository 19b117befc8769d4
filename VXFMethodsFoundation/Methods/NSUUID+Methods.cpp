#include "Methods/NSUUID+Methods.h"

#include "Foundation/NSString.h"
#include "Models/Invocations/VXClassDeclaration.h"

std::string NSUUIDVXFMethodsFoundation::uuid() { return NSUUID::UUID()->UUIDString(); }

void NSUUIDVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<NSUUID>& d) {
  d.classMethod("uuid", &NSUUIDVXFMethodsFoundation::uuid)
      .described("method_UUID", {}, VXMethodArgument::notNullClassMethodArgument(NSString::staticClass()));
}
