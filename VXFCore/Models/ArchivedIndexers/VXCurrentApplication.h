#pragma once
// The running application as the code below it sees it: its archives, its
// tags manager, its extra helpers of the backend and whether it runs, looked
// up through current(). VXApplication is the one implementation and makes
// an application current (VXApplication::setCurrent); archives, models,
// views, screens and requests reach the running application here, without
// including the application.
//
// Main thread only, as the application is.
#include <string>
#include <string_view>

#include "VXFCore/Models/VXObject/VXObject.h"

class ArchivedAPIRequestsIndexer;
class ArchivedAPIServersIndexer;
class ArchivedAPIsIndexer;
class ArchivedMergedVXObjectsIndexer;
class ArchivedVXCellsIndexer;
class ArchivedVXFunctionsIndexer;
class ArchivedVXImageAssetsIndexer;
class ArchivedVXModelsIndexer;
class ArchivedVXProtocolsIndexer;
class ArchivedVXSeguesIndexer;
class ArchivedVXTagsIndexer;
class ArchivedVXViewControllersIndexer;
class VXTagsManager;

class VXCurrentApplication : public VXObject {
 public:
  /// The current application of the process, or none.
  static Ref<VXCurrentApplication> current();
  /// Makes an application (or none) current; VXApplication::setCurrent
  /// calls it, with what goes with the change.
  static void setCurrent(Ref<VXCurrentApplication> application);

  virtual const Ref<ArchivedVXFunctionsIndexer>& archivedFunctionsIndexer() const = 0;
  virtual const Ref<ArchivedVXProtocolsIndexer>& archivedProtocolsIndexer() const = 0;
  virtual const Ref<ArchivedVXViewControllersIndexer>& archivedViewControllersIndexer() const = 0;
  virtual const Ref<ArchivedVXModelsIndexer>& archivedModelsIndexer() const = 0;
  virtual const Ref<ArchivedVXImageAssetsIndexer>& archivedImageAssetsIndexer() const = 0;
  virtual const Ref<ArchivedVXSeguesIndexer>& archivedSeguesIndexer() const = 0;
  virtual const Ref<ArchivedVXCellsIndexer>& archivedCellsIndexer() const = 0;
  virtual const Ref<ArchivedAPIServersIndexer>& archivedServersIndexer() const = 0;
  virtual const Ref<ArchivedAPIRequestsIndexer>& archivedRequestsIndexer() const = 0;
  virtual const Ref<ArchivedAPIsIndexer>& archivedAPIsIndexer() const = 0;
  virtual const Ref<ArchivedVXTagsIndexer>& archivedTagsIndexer() const = 0;
  /// The lookup across the archives by unique id.
  virtual const Ref<ArchivedMergedVXObjectsIndexer>& archivedMergedIndexer() = 0;
  virtual const Ref<VXTagsManager>& tagsManager() const = 0;

  /// The extra helper of the slot "archivedBackendModelsIndexer"; a broken
  /// invariant when the application has none.
  virtual id archivedBackendModelsIndexer() const = 0;
  /// The extra helper of the slot "backendUserAuthManager", or none.
  virtual id backendUserAuthManager() const = 0;

  /// Whether the application runs (from loadApp until stopRunning).
  virtual bool isRunning() const = 0;
  /// The window of the running application's delegate; none while it does
  /// not run or its delegate has no window.
  virtual id runningWindow() const = 0;

  /// Tells the application's studio hooks (VXApplicationStudioDelegate),
  /// when its class adopts them, that `archive` saved the object under `key`
  /// as `jsonString`, or deleted it when there is no text.
  virtual void archiveDidChange(const id& archive, const std::string* jsonString, std::string_view key,
                                bool withFirebaseSync) = 0;
};
