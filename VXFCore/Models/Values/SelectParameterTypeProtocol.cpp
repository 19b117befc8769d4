#include "Models/Values/SelectParameterTypeProtocol.h"

#include "Runtime/ObjCRuntime.h"

ObjCProtocol* SelectParameterTypeProtocol::protocol() {
  static ObjCProtocol* const instance = objc::protocol("SelectParameterTypeProtocol");
  return instance;
}
