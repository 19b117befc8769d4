#pragma once
// The application's lookup of any archived object by unique id alone. A
// unique id begins with its class's runtime name and "_", so the prefix
// chooses the archive to search. Holds no data of its own: each lookup goes
// to the application's archives and builds a fresh object.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class ArchivedGeneralObjectsIndexer;
class ArchivedBackendModelsIndexerGettersProtocol;
class VXCurrentApplication;
class VXObject;

class ArchivedMergedVXObjectsIndexer : public NSObject {
  VX_OBJECT_NAMED(ArchivedMergedVXObjectsIndexer, NSObject, "VXFCore.ArchivedMergedVXObjectsIndexer")
 public:
  /// A set of the application's archives.
  struct Indexers {
    NSUInteger rawValue = 0;
    static constexpr NSUInteger model = 2, viewController = 4, cell = 8, apiRequest = 16, segue = 32, imageAsset = 64,
                                backendModel = 256;
    static constexpr NSUInteger modelAndSubclasses = model | backendModel | viewController | cell;
    static constexpr NSUInteger all = modelAndSubclasses | apiRequest | segue | imageAsset;
    bool contains(NSUInteger option) const { return (rawValue & option) == option; }
  };

  /// The merged archive of `application`, which owns it.
  explicit ArchivedMergedVXObjectsIndexer(const Ref<VXCurrentApplication>& application);
  ArchivedMergedVXObjectsIndexer() = default;  // not initialised yet: use initWithApplication
  /// The runtime's initialiser ("initWithApplication:"); the class answers
  /// no plain "init", as there is no merged archive without an application.
  Ref<ArchivedMergedVXObjectsIndexer> initWithApplication(const Ref<VXCurrentApplication>& application);

  /// The unique ids of the chosen archives, archive after archive in the
  /// order models, backend models, screens, cells, requests, segues, image
  /// assets; each archive in its own order.
  virtual std::vector<std::string> getAllUniqueIds(Indexers indexers) const;
  virtual std::vector<std::string> getAllModelUniqueIds() const;
  virtual std::vector<std::string> getAllAvailableUniqueIds() const;
  /// A fresh model, screen, cell or backend model, chosen by the prefixes
  /// "VXModel_", "VXViewController_", "VXCell_", "VXBackendModel_"; none
  /// for another prefix or an id that its archive does not hold.
  virtual Ref<VXObject> getVxModel(std::string_view uniqueId) const;
  /// The variables of a stored model, read from its JSON without building
  /// it and sorted by display name; none when the model is not stored (or
  /// its text is not a JSON object).
  virtual std::optional<std::vector<Ref<VXObject>>> getVariablesOfVxModel(std::string_view uniqueId) const;
  /// getVxModel, else a fresh request, segue or image asset by the prefixes
  /// "VXAPIRequest_", "VXSegue_", "VXImageAsset_"; else none.
  virtual Ref<VXObject> getVxObject(std::string_view uniqueId) const;

  /// Its lookup by unique id; makes ArchivedBackendModelsIndexerGettersProtocol.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedMergedVXObjectsIndexer>& d);

 private:
  Ref<VXCurrentApplication> application() const;
  /// The archive of a model-kind unique id, or none.
  const ArchivedGeneralObjectsIndexer* modelArchive(const VXCurrentApplication& application,
                                                    std::string_view uniqueId) const;
  /// The backend's models archive; a broken invariant when the backend has
  /// not provided one.
  static const ArchivedBackendModelsIndexerGettersProtocol& backendModels(const VXCurrentApplication& application);

  WeakRef<VXCurrentApplication> application_;
};
