// The schema manager's connection test: it asks the application's records
// manager, so it is defined here, with the managers, above the models.
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

bool BackendModelsSchemaManager::isOnline() const {
  auto application = application_.lock();
  if (!application) return false;
  return VXApplicationBackendHelpers::backendRecordsManager(*application)->isOnline();
}
