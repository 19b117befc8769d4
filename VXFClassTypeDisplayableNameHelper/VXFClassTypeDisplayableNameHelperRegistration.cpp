#include "VXFClassTypeDisplayableNameHelperRegistration.h"

#include "ClassTypeDisplayableNameClassNames.h"
#include "Conformances/VXMethodArgument+ClassTypeDisplayableName.h"
#include "Conformances/VXModel+TypeDisplayName.h"
#include "Conformances/VXVariable+ClassTypeDisplayableName.h"
#include "Runtime/ClassDeclaration.h"
#include "VXFCoreRegistration.h"
#include "VXObjectCachedNamesHelper.h"

void registerVXFClassTypeDisplayableNameHelper() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<VXObjectCachedNamesHelper, VXMethodArgumentClassTypeDisplayableName,
                         VXVariableClassTypeDisplayableName, VXModelTypeDisplayName, VXCellTypeDisplayName,
                         VXViewControllerTypeDisplayName>();
    objc::requireRegisteredClasses("VXFClassTypeDisplayableNameHelper", ClassTypeDisplayableNameClassNames::registered);
    return true;
  }();
  (void)done;
}
