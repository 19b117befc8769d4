#pragma once
#include <string_view>

class ObjCClass;

/// The class registered under exactly this runtime name (plain, or
/// module-qualified such as "VXFCore.VXObjectPlaceholder"), or none. Never
/// stops the program.
ObjCClass* NSClassFromStringVexluneSafe(std::string_view name);
