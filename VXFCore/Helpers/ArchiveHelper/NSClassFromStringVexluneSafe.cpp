#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"

#include "Platform/Runtime/ObjCRuntime.h"

ObjCClass* NSClassFromStringVexluneSafe(std::string_view name) { return objc::classNamed(name); }
