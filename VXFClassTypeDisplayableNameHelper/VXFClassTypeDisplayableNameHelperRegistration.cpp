/*
 * Registers this library's runtime classes once per process. The core is registered first, then
 * the name cache and the five conformance declarations. Last comes a check that the expected class
 * names are registered.
 */
#include "VXFClassTypeDisplayableNameHelper/VXFClassTypeDisplayableNameHelperRegistration.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameClassNames.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXMethodArgument+ClassTypeDisplayableName.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXModel+TypeDisplayName.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXVariable+ClassTypeDisplayableName.h"
#include "VXFClassTypeDisplayableNameHelper/VXObjectCachedNamesHelper.h"
#include "VXFCore/VXFCoreRegistration.h"

void registerVXFClassTypeDisplayableNameHelper() {
  // A function-local static runs the lambda once; C++ makes concurrent first callers wait for it,
  // so later calls do nothing.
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
