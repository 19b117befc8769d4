/*
 * Reads a bound value from each kind of source, and each method gives none as soon as one step
 * finds nothing. A variable read and a signed-in user read both end in variableValue. A function
 * result first looks the function up through function(). A view value needs liveView to find the
 * view before viewValue can read it.
 */
#include "VXFCore/Models/BindableValues/BindableValueSources.h"

#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/BackendUserAuthManagerCurrentUserProtocol.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

id BindableValueSources::variableValue(const id& model, const std::string& path) {
  // A model that is not a VXModel gives none without the path being looked up.
  auto vxModel = cast<VXModel>(model);
  Ref<VXVariable> variable = vxModel ? VXVariablePath::getVariableIfExists(path, *vxModel) : nullptr;
  return variable ? variable->value() : nullptr;
}

Ref<VXFunction> BindableValueSources::function(const std::string& functionUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) return nullptr;
  // The indexer's entry is cast, so an entry of another class also gives none.
  return cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(functionUniqueId));
}

id BindableValueSources::functionResult(const Ref<VXModel>& model, const std::string& functionUniqueId) {
  Ref<VXFunction> vxFunction = function(functionUniqueId);
  if (!vxFunction) return nullptr;
  // The place marker stays in scope until the return, so the whole run of the function happens
  // inside it.
  const FailureInjection::NativePlace place("a bound value read: its function");
  return VXFunctionInvocation::functionInvocationWithObject(model, vxFunction)->invokeAndGetReturnedObject();
}

Ref<VXView> BindableValueSources::liveView(const VXModel& model, const std::string& vxViewUniqueId) {
  // Whatever the registry holds under that id is cast, so an object that is not a VXView gives
  // none.
  return cast<VXView>(model.objectUniqueIdIndexer()->actualObject(vxViewUniqueId));
}

id BindableValueSources::viewValue(const VXView& view, ObjCClass* typeClass) {
  // A view without the protocol gives none silently. Only a missing type class is logged.
  if (!view.conformsToProtocol(objc::protocol("VXViewGetValueProtocol"))) return nullptr;
  if (!typeClass) {
    VXFLog::log()->error("Cannot get a value from VXView " + view.uniqueId() + " for a parameter without a type");
    return nullptr;
  }
  // The type is passed as its class object, which is the argument the selector expects.
  return objc::send<id>(view.self(), "getCurrentValueForClass:", ClassObjects::classObject(typeClass));
}

id BindableValueSources::staticValue(const BindableValuePlaceholderEnum::StaticValue& constant, ObjCClass* typeClass) {
  auto asset = cast<VXImageAsset>(constant.value);
  // Only an image asset requested for exactly the UIImage class becomes its image, because the
  // class pointers are compared. An asset requested for any other type, or any other constant, is
  // returned unchanged.
  if (asset && typeClass == UIImage::staticClass()) return asset->image();
  return constant.value;
}

id BindableValueSources::currentUserValue(const std::string& path) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) return nullptr;
  const BackendUserAuthManagerCurrentUserProtocol* manager =
      BackendUserAuthManagerCurrentUserProtocol::of(application->backendUserAuthManager());
  if (!manager) {
    VXFLog::log()->error("Cannot get value from currentUserBackend without a backend user manager");
    return nullptr;
  }
  // The user model goes through variableValue, so a user model that is not a VXModel also gives
  // none.
  return variableValue(manager->currentUserModel(), path);
}
