#include "Helpers/Singletons/SingletonsHelper.h"

#include "Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "Models/ArchivedIndexers/VXCurrentApplication.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/Errors.h"
#include "Runtime/ObjCRuntime.h"

Ref<VXVariable> SingletonsHelper::getSingletonVariable(const std::string& vxModelUniqueId) {
  Ref<VXVariable> variable = VXVariable::variableWithVxObjectUniqueId(vxModelUniqueId);
  if (auto shared = singletonsDict_.find(vxModelUniqueId); shared != singletonsDict_.end()) {
    variable->setValue(shared->second);
    return variable;
  }
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("No current application to build the singleton " + vxModelUniqueId);
  Ref<VXModel> model = cast<VXModel>(application->archivedMergedIndexer()->getVxModel(vxModelUniqueId));
  variable->setValue(model);
  if (model) singletonsDict_.emplace(vxModelUniqueId, std::move(model));
  return variable;
}

Ref<VXVariable> SingletonsHelper::getSingletonVariableFromCurrentApplication(const std::string& vxModelUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("No current application to give singletons");
  Ref<SingletonsHelper> helper;
  if (application->respondsToSelector("singletonsHelper"))
    helper = cast<SingletonsHelper>(objc::send<id>(application, "singletonsHelper"));
  if (!helper) fatalError("The current application is not running: it has no singletons");
  return helper->getSingletonVariable(vxModelUniqueId);
}
