#pragma once
// What the core asks of the backend models archive, which the backend
// deliverable defines (a general archive adopting this interface) and keeps
// as the application's extra helper "archivedBackendModelsIndexer". Runtime
// protocol "ArchivedBackendModelsIndexerGettersProtocol".
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCRuntime.h"

class VXObject;

class ArchivedBackendModelsIndexerGettersProtocol {
 public:
  static ObjCProtocol* protocol() { return objc::protocol("ArchivedBackendModelsIndexerGettersProtocol"); }

  virtual ~ArchivedBackendModelsIndexerGettersProtocol() = default;
  /// A fresh backend model for a unique id, or none.
  virtual Ref<VXObject> getModelWithKey(std::string_view key) const = 0;
  /// The unique ids of all backend models.
  virtual std::vector<std::string> getAllKeys() const = 0;
};
