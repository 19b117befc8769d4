/*
 * Hands out singleton models as fresh variables. The cache of built models is checked first, and
 * only on a miss is the current application's merged archive indexer asked for the model. The
 * static entry finds the running helper by sending "singletonsHelper" to the current application.
 */
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

Ref<VXVariable> SingletonsHelper::getSingletonVariable(const std::string& vxModelUniqueId) {
  Ref<VXVariable> variable = VXVariable::variableWithVxObjectUniqueId(vxModelUniqueId);
  // A hit reuses the cached instance but still wraps it in the new variable made above.
  if (auto shared = singletonsDict_.find(vxModelUniqueId); shared != singletonsDict_.end()) {
    variable->setValue(shared->second);
    return variable;
  }
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("No current application to build the singleton " + vxModelUniqueId);
  // The cast gives none when the indexer has no such id or returns something other than a VXModel.
  // The variable then holds nothing and nothing is cached, so the next request looks again.
  Ref<VXModel> model = cast<VXModel>(application->archivedMergedIndexer()->getVxModel(vxModelUniqueId));
  variable->setValue(model);
  if (model) singletonsDict_.emplace(vxModelUniqueId, std::move(model));
  return variable;
}

Ref<VXVariable> SingletonsHelper::getSingletonVariableFromCurrentApplication(const std::string& vxModelUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("No current application to give singletons");
  Ref<SingletonsHelper> helper;
  // An application that does not answer the message is treated like one with no helper.
  if (application->respondsToSelector("singletonsHelper"))
    helper = cast<SingletonsHelper>(objc::send<id>(application, "singletonsHelper"));
  if (!helper) fatalError("The current application is not running: it has no singletons");
  return helper->getSingletonVariable(vxModelUniqueId);
}
