/*
 * Writes a variable's new value back to the stored record it came from, and registers that as the
 * variable's runtime backend-delegate method. backendValueNeedsUpdate needs both the variable's
 * parent record reference and the current application's records manager. If either is missing it
 * logs and returns. Otherwise it passes the reference and the variable to the records manager,
 * whose callback only logs the outcome.
 */
#include "VXFBackend/Managers/VXVariable+VXFBackend.h"

#include <vector>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariableBackendDelegate.h"
#include "logging/Log.h"

void VXVariableVXFBackend::backendValueNeedsUpdate(VXVariable& variable) {
  static constexpr const char* failure = "Update variable using backendValueNeedsUpdate - error - ";
  // dynamic_pointer_cast gives null when the parent reference is not a VXBackendRecordReference,
  // so such a variable takes the error path below.
  auto recordRef = std::dynamic_pointer_cast<VXBackendRecordReference>(variable.parentBackendRecordReference());
  auto application = VXApplication::current();
  auto records = application ? VXApplicationBackendHelpers::backendRecordsManager(*application) : nullptr;
  // When both are missing, the message is "the variable names no record", because the reference is
  // tested first.
  if (!recordRef || !records) {
    VXFLog::log()->error(std::string(failure) +
                         (recordRef ? "the application has no records manager" : "the variable names no record"));
    return;
  }
  // The callback captures nothing; it can still use failure because that is a static constexpr
  // local.
  records->updateRecordValues(recordRef, {variable.selfRef()}, [](const BackendRecordsManager::RecordResult& updated) {
    if (auto error = updated.error()) VXFLog::log()->error(failure + error->displayableMessage());
    else VXFLog::log()->verbose("Update variable using backendValueNeedsUpdate - success");
  });
}

void VXVariableVXFBackend::declareRuntimeFace(objc::ClassDeclaration<VXVariable>& d) {
  d.adopts("VXVariableBackendDelegate");
  d.method(VXVariableBackendDelegate::backendValueNeedsUpdate, &VXVariableVXFBackend::backendValueNeedsUpdate);
}
