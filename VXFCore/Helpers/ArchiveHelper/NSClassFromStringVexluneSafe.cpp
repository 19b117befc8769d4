#include "NSClassFromStringVexluneSafe.h"

#include "Runtime/ObjCRuntime.h"

ObjCClass* NSClassFromStringVexluneSafe(std::string_view name) { return objc::classNamed(name); }
