/*
 * Finds classes by runtime name through objc::classNamed; a kind test against a name that no class
 * has answers false.
 */
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"

#include "Platform/Runtime/ObjCRuntime.h"

ObjCClass* NSClassFromStringVexluneSafe(std::string_view name) { return objc::classNamed(name); }

bool isKindOfClassNamed(const NSObject& object, std::string_view name) {
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  return cls && object.isKindOfClass(cls);
}
