/*
 * Connects the screen archive to the general indexer's JSON storage and publishes set, get and
 * delete as messages. It also reads a screen's variables straight from its stored dictionary,
 * without building the screen.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXViewControllersIndexer::setViewController(const Ref<VXObject>& viewController) {
  setObject(viewController);
}

// The flag is false, so a stored object that is not a VXViewController gives none.
Ref<VXObject> ArchivedVXViewControllersIndexer::getViewController(std::string_view key) const {
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXViewController), false);
}

void ArchivedVXViewControllersIndexer::deleteViewController(const VXObject& viewController) {
  deleteObject(viewController);
}

std::vector<Ref<VXObject>> ArchivedVXViewControllersIndexer::getOnlyVariablesDetails(
    std::string_view vcUniqueId) const {
  // This uses the raw stored dictionary, so none of the screen's set-up runs. A unique id with no
  // text stops the process.
  Ref<NSDictionary> screen = archivedObjectJSONDictionary(vcUniqueId);
  if (!screen) fatalError("No screen " + std::string(vcUniqueId) + " to read the variables of");
  return variablesOfModelJSON(*screen);
}

void ArchivedVXViewControllersIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXViewControllersIndexer>& d) {
  using A = ArchivedVXViewControllersIndexer;
  // The runtime selector "getViewControllerWithKey:" maps to the C++ method getViewController; the
  // two names differ.
  ArchivedIndexerMessages::declareTyped(d, "setViewController:", &A::setViewController,
                                        "getViewControllerWithKey:", &A::getViewController,
                                        "deleteViewController:", &A::deleteViewController);
}
