#include "ArchivedVXModelsIndexer.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Helpers/ClassObjects/CoreClassNames.h"
#include "Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "Models/VXObject/VXObject.h"

void ArchivedVXModelsIndexer::setModel(const Ref<VXObject>& model) { setObject(model); }

Ref<VXObject> ArchivedVXModelsIndexer::getModelWithKey(std::string_view key) const {
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXModel), true);
}

void ArchivedVXModelsIndexer::deleteModel(const VXObject& model) { deleteObject(model); }

void ArchivedVXModelsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXModelsIndexer>& d) {
  using A = ArchivedVXModelsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setModel:", &A::setModel,
                                        "getModelWithKey:", &A::getModelWithKey,
                                        "deleteModel:", &A::deleteModel);
}
