/*
 * Creates and adapts the archive of backend models. Both factories make the shared object first
 * and then run the inherited init or initWithJSONDictionary on it. The typed set, get and delete
 * methods forward to the general indexer's setObject, buildObjectOf and deleteObject, and
 * declareRuntimeFace exposes them under selector names.
 */
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"

#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"

Ref<ArchivedBackendModelsIndexer> ArchivedBackendModelsIndexer::indexer() {
  auto made = std::make_shared<ArchivedBackendModelsIndexer>();
  // Construction and initialisation are separate steps; the factory runs init so that callers
  // receive a ready archive.
  made->init();
  return made;
}

Ref<ArchivedBackendModelsIndexer> ArchivedBackendModelsIndexer::indexerWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary) {
  auto made = std::make_shared<ArchivedBackendModelsIndexer>();
  made->initWithJSONDictionary(jsonDictionary);
  return made;
}

void ArchivedBackendModelsIndexer::setBackendModel(const Ref<VXBackendModel>& model) { setObject(model); }

Ref<VXBackendModel> ArchivedBackendModelsIndexer::getBackendModelWithKey(std::string_view key) const {
  return buildObjectOf<VXBackendModel>(key, false);
}

void ArchivedBackendModelsIndexer::deleteBackendModel(const VXBackendModel& model) { deleteObject(model); }

// Returns the same model as getBackendModelWithKey, typed as VXObject for the getters protocol.
Ref<VXObject> ArchivedBackendModelsIndexer::getModelWithKey(std::string_view key) const {
  return getBackendModelWithKey(key);
}

void ArchivedBackendModelsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedBackendModelsIndexer>& d) {
  using A = ArchivedBackendModelsIndexer;
  d.adopts(ArchivedBackendModelsIndexerGettersProtocol::protocol());
  d.method("getAllKeys", &A::getAllKeys);
  d.method("getModelWithKey:", &A::getModelWithKey);
  // The three typed messages are declared together through ArchivedIndexerMessages, while the
  // protocol getters above are declared one by one.
  ArchivedIndexerMessages::declareTyped(d, "setBackendModel:", &A::setBackendModel,
                                        "getBackendModelWithKey:", &A::getBackendModelWithKey,
                                        "deleteBackendModel:", &A::deleteBackendModel);
  d.method("init", &A::init);
  d.method("initWithJSONDictionary:", &A::initWithJSONDictionary);
}
