#pragma once
// The application's backend models (VXBackendModel), kept as JSON under
// their unique ids; every lookup builds a new model, which reaches the
// archive again only through save() or setBackendModel.
//
// The core reads backend models through ArchivedBackendModelsIndexerGettersProtocol,
// which this archive adopts, when it resolves a unique id beginning
// "VXBackendModel_". Written to the app description under
// "archivedBackendModelsIndexer".
//
// Runtime: "VXFBackend.ArchivedBackendModelsIndexer".
#include <string>
#include <string_view>
#include <vector>

#include "VXFCore/Models/ArchivedIndexers/ArchivedBackendModelsIndexerGettersProtocol.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class VXBackendModel;

class ArchivedBackendModelsIndexer : public ArchivedGeneralObjectsIndexer,
                                     public ArchivedBackendModelsIndexerGettersProtocol {
  VX_OBJECT_NAMED(ArchivedBackendModelsIndexer, ArchivedGeneralObjectsIndexer,
                  "VXFBackend.ArchivedBackendModelsIndexer")
 public:
  ArchivedBackendModelsIndexer() = default;

  /// An empty archive.
  static Ref<ArchivedBackendModelsIndexer> indexer();
  /// The archive of a dictionary {unique id: model JSON}; none gives an
  /// empty archive.
  static Ref<ArchivedBackendModelsIndexer> indexerWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  /// Stores the model's text under its unique id, replacing an earlier one.
  virtual void setBackendModel(const Ref<VXBackendModel>& model);
  /// A new model built from the text under the key; none without a text or
  /// when the text does not describe a VXBackendModel.
  virtual Ref<VXBackendModel> getBackendModelWithKey(std::string_view key) const;
  /// Removes the entry of the model's unique id.
  virtual void deleteBackendModel(const VXBackendModel& model);

  // ArchivedBackendModelsIndexerGettersProtocol
  Ref<VXObject> getModelWithKey(std::string_view key) const override;
  std::vector<std::string> getAllKeys() const override { return allKeys(); }

  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedBackendModelsIndexer>& d);
};
