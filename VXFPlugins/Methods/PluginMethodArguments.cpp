/*
 * Builds argument descriptors shared by the plugin catalogues: block arguments whose interface is
 * declared on the model class, and array arguments of a given element class.
 */
#include "VXFPlugins/Methods/PluginMethodArguments.h"

#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"

namespace PluginMethodArguments {

Ref<VXMethodArgument> block(const std::string& name, const std::string& interfaceName,
                            VXFunctionInterface::Arguments inputs) {
  // The interface is tied to VXModel's class, so the block's function runs in a model's context
  // with the given inputs.
  auto interface = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), interfaceName, std::move(inputs));
  return VXBlockMethodArgument::blockMethodArgument(std::move(interface), false, name);
}

Ref<VXMethodArgument> listOf(ObjCClass* elementClass, bool canBeNil, std::string name) {
  return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(elementClass, canBeNil, std::move(name));
}

}  // namespace PluginMethodArguments
