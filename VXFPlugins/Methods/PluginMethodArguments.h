#pragma once
// Argument descriptors the plugins' catalogues share.
#include <string>

#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace PluginMethodArguments {

/// A block argument named `name` that may not be nil; its block runs in the
/// context of a model, with the interface `interfaceName` and those inputs.
Ref<VXMethodArgument> block(const std::string& name, const std::string& interfaceName,
                            VXFunctionInterface::Arguments inputs = {});
/// A list of objects of `elementClass`.
Ref<VXMethodArgument> listOf(ObjCClass* elementClass, bool canBeNil, std::string name);

}  // namespace PluginMethodArguments
