#include "VXFCoreRegistration.h"

#include "Helpers/VXModelDataBinderHelper/DataBindingRegistration.h"
#include "Models/ApplicationInfo/ApplicationResourcesRegistration.h"
#include "Models/Invocations/FunctionsRegistration.h"
#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "Models/Invocations/VXMethodInvocationRegistration.h"
#include "Models/Values/ValueClassesRegistration.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXModel/VXModelRegistration.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXViews/VXViewsRegistration.h"
#include "PlatformRegistration.h"

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    registerVXObjectClasses();
    registerVXApplicationClasses();
    registerVXFCoreMethodDescriptors();
    registerVXModelClasses();
    registerVXFCoreFunctions();
    registerVXFCoreMethodInvocations();
    registerVXFCoreValueClasses();
    registerApplicationResourcesClasses();
    registerVXViewClasses();
    registerDataBindingClasses();
    return true;
  }();
  (void)done;
}
