/*
 * Connects the user-model archive to the general indexer's JSON storage. Set and delete pass the
 * object through unchanged, and get builds the object again from its stored text. All three are
 * then published as runtime messages.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"

#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/VXObject/VXObject.h"

void ArchivedVXModelsIndexer::setModel(const Ref<VXObject>& model) { setObject(model); }

Ref<VXObject> ArchivedVXModelsIndexer::getModelWithKey(std::string_view key) const {
  // The class is looked up by its registered name on each call. Passing true makes text that
  // builds an object of another class a broken invariant; the segue and screen indexers pass false
  // and get none instead.
  return buildObject(key, NSClassFromStringVexluneSafe(CoreClassNames::VXModel), true);
}

void ArchivedVXModelsIndexer::deleteModel(const VXObject& model) { deleteObject(model); }

void ArchivedVXModelsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXModelsIndexer>& d) {
  using A = ArchivedVXModelsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setModel:", &A::setModel, "getModelWithKey:", &A::getModelWithKey,
                                        "deleteModel:", &A::deleteModel);
}
