/*
 * Finds any archived object by its unique id alone by reading the id's prefix and passing the
 * lookup to the matching archive of the application; no entries are kept here. Each public method
 * first locks the weak application reference, so every call after the application is gone stops
 * with a broken invariant, even for an id no archive would match. Listing appends the chosen
 * archives' keys in a fixed order, whatever the flag values are. Backend models come from a helper
 * that must answer the backend getters protocol, and reading a model's variables also needs it to
 * be a general archive.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedBackendModelsIndexerGettersProtocol.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

// Each prefix ends in "_" and none is the start of another, so the order of the prefix tests never
// changes which archive is chosen; "VXModelX" matches none.
constexpr std::string_view modelPrefix = "VXModel_", viewControllerPrefix = "VXViewController_", cellPrefix = "VXCell_",
                           backendModelPrefix = "VXBackendModel_", apiRequestPrefix = "VXAPIRequest_",
                           seguePrefix = "VXSegue_", imageAssetPrefix = "VXImageAsset_";

// Moves the strings out of the temporary key list instead of copying them.
void append(std::vector<std::string>& to, std::vector<std::string> keys) {
  to.insert(to.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
}

}  // namespace

ArchivedMergedVXObjectsIndexer::ArchivedMergedVXObjectsIndexer(const Ref<VXCurrentApplication>& application)
    : application_(application) {}

Ref<ArchivedMergedVXObjectsIndexer> ArchivedMergedVXObjectsIndexer::initWithApplication(
    const Ref<VXCurrentApplication>& application) {
  application_ = application;
  return selfRef();
}

// The application is locked once, so every archive is read from the same application. Backend
// models are appended second although their bit is the highest. Example: rawValue 10 (model |
// cell) gives the model keys, then the cell keys.
std::vector<std::string> ArchivedMergedVXObjectsIndexer::getAllUniqueIds(Indexers indexers) const {
  Ref<VXCurrentApplication> app = application();
  std::vector<std::string> ids;
  if (indexers.contains(Indexers::model)) append(ids, app->archivedModelsIndexer()->allKeys());
  if (indexers.contains(Indexers::backendModel)) append(ids, backendModels(*app).getAllKeys());
  if (indexers.contains(Indexers::viewController)) append(ids, app->archivedViewControllersIndexer()->allKeys());
  if (indexers.contains(Indexers::cell)) append(ids, app->archivedCellsIndexer()->allKeys());
  if (indexers.contains(Indexers::apiRequest)) append(ids, app->archivedRequestsIndexer()->allKeys());
  if (indexers.contains(Indexers::segue)) append(ids, app->archivedSeguesIndexer()->allKeys());
  if (indexers.contains(Indexers::imageAsset)) append(ids, app->archivedImageAssetsIndexer()->allKeys());
  return ids;
}

std::vector<std::string> ArchivedMergedVXObjectsIndexer::getAllModelUniqueIds() const {
  // modelAndSubclasses is 2 | 256 | 4 | 8 = 270: models, backend models, screens and cells.
  return getAllUniqueIds({Indexers::modelAndSubclasses});
}

std::vector<std::string> ArchivedMergedVXObjectsIndexer::getAllAvailableUniqueIds() const {
  return getAllUniqueIds({Indexers::all});
}

// Requests, segues and image assets answer none here; getVxObject adds them.
Ref<VXObject> ArchivedMergedVXObjectsIndexer::getVxModel(std::string_view uniqueId) const {
  Ref<VXCurrentApplication> app = application();
  if (uniqueId.starts_with(modelPrefix)) return app->archivedModelsIndexer()->getModelWithKey(uniqueId);
  if (uniqueId.starts_with(viewControllerPrefix))
    return app->archivedViewControllersIndexer()->getViewController(uniqueId);
  if (uniqueId.starts_with(cellPrefix)) return app->archivedCellsIndexer()->getCellWithKey(uniqueId);
  if (uniqueId.starts_with(backendModelPrefix)) return backendModels(*app).getModelWithKey(uniqueId);
  return nullptr;
}

std::optional<std::vector<Ref<VXObject>>> ArchivedMergedVXObjectsIndexer::getVariablesOfVxModel(
    std::string_view uniqueId) const {
  Ref<VXCurrentApplication> app = application();
  const ArchivedGeneralObjectsIndexer* archive = modelArchive(*app, uniqueId);
  // Passing false means a text that is not a JSON object answers none and the "uniqueId" field
  // goes unchecked. A missing archive or text answers nullopt, while a stored model with no
  // variables answers an empty list.
  Ref<NSDictionary> model = archive ? archive->archivedObjectJSONDictionary(uniqueId, false) : nullptr;
  if (!model) return std::nullopt;
  return ArchivedGeneralObjectsIndexer::variablesOfModelJSON(*model);
}

Ref<VXObject> ArchivedMergedVXObjectsIndexer::getVxObject(std::string_view uniqueId) const {
  // The application is locked a second time only when getVxModel found nothing.
  if (Ref<VXObject> model = getVxModel(uniqueId)) return model;
  Ref<VXCurrentApplication> app = application();
  if (uniqueId.starts_with(apiRequestPrefix)) return app->archivedRequestsIndexer()->getRequestWithUniqueId(uniqueId);
  if (uniqueId.starts_with(seguePrefix)) return app->archivedSeguesIndexer()->getSegueWithKey(uniqueId);
  if (uniqueId.starts_with(imageAssetPrefix)) return app->archivedImageAssetsIndexer()->getImageAsset(uniqueId);
  return nullptr;
}

Ref<VXCurrentApplication> ArchivedMergedVXObjectsIndexer::application() const {
  // The reference is weak because the application owns this archive.
  Ref<VXCurrentApplication> application = application_.lock();
  if (!application) fatalError("The merged archive is used after its application is gone");
  return application;
}

const ArchivedGeneralObjectsIndexer* ArchivedMergedVXObjectsIndexer::modelArchive(
    const VXCurrentApplication& application, std::string_view uniqueId) const {
  // Uses the same prefixes as getVxModel, but it hands back the archive itself so the JSON can be
  // read without building the model.
  if (uniqueId.starts_with(modelPrefix)) return application.archivedModelsIndexer().get();
  if (uniqueId.starts_with(viewControllerPrefix)) return application.archivedViewControllersIndexer().get();
  if (uniqueId.starts_with(cellPrefix)) return application.archivedCellsIndexer().get();
  if (uniqueId.starts_with(backendModelPrefix)) {
    // The backend archive is reached through its getters protocol, and JSON access also needs the
    // general archive type.
    auto archive = dynamic_cast<const ArchivedGeneralObjectsIndexer*>(&backendModels(application));
    if (!archive) fatalError("The backend models archive is not a general archive");
    return archive;
  }
  return nullptr;
}

const ArchivedBackendModelsIndexerGettersProtocol& ArchivedMergedVXObjectsIndexer::backendModels(
    const VXCurrentApplication& application) {
  // The helper comes untyped from the application, so its kind is checked here at run time.
  id helper = application.archivedBackendModelsIndexer();
  auto archive = dynamic_cast<const ArchivedBackendModelsIndexerGettersProtocol*>(helper.get());
  if (!archive) fatalError("The extra helper archivedBackendModelsIndexer is not a backend models archive");
  return *archive;
}

void ArchivedMergedVXObjectsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedMergedVXObjectsIndexer>& d) {
  // Makes the protocol as part of declaring this class. Of the lookups, only getVxObject is
  // declared as a message here.
  ArchivedBackendModelsIndexerGettersProtocol::protocol();
  // "initWithApplication:" is declared with the application (ApplicationArgumentMethods).
  d.withholds("init");  // made only with its application
  d.method("getVxObjectWithUniqueId:", &ArchivedMergedVXObjectsIndexer::getVxObject);
}
