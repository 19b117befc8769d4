#pragma once
#include <string_view>

class ObjCClass;

/// The class registered under exactly this runtime name (plain, or
/// module-qualified such as "VXFCore.VXObjectPlaceholder"), or none. Never
/// stops the program.
ObjCClass* NSClassFromStringVexluneSafe(std::string_view name);

class NSObject;

/// Whether the object's class is the class registered under the name, or
/// inherits from it; false when no class has the name.
bool isKindOfClassNamed(const NSObject& object, std::string_view name);
