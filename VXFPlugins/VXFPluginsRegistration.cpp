#include "VXFPluginsRegistration.h"

#include "Methods/CSVStreamWriter/CSVStreamWriter+VXFPlugins.h"
#include "Methods/Contacts/VPLContacts+CNContact+Methods.h"
#include "Methods/Contacts/VPLContacts.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "PluginsClassNames.h"
#include "Runtime/ObjCRuntime.h"
#include "VXFCoreRegistration.h"

void registerVXFPlugins() {
  static const bool done = [] {
    registerVXFCore();
    objc::declareClasses<VPLContacts, CNContactVXFPlugins, CNPostalAddressVXFPlugins, CSVStreamWriterVXFPlugins>();
    objc::requireRegisteredClasses("VXFPlugins", PluginsClassNames::registered);
    return true;
  }();
  (void)done;
}
