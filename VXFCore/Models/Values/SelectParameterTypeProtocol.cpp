/*
 * Looks up the runtime protocol by name once and returns that same pointer on each later call.
 */
#include "VXFCore/Models/Values/SelectParameterTypeProtocol.h"

#include "Platform/Runtime/ObjCRuntime.h"

ObjCProtocol* SelectParameterTypeProtocol::protocol() {
  static ObjCProtocol* const instance = objc::protocol("SelectParameterTypeProtocol");
  return instance;
}
