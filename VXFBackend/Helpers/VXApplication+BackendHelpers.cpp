/*
 * Typed getters and setters for the backend's seven helper slots in an application's extra
 * helpers, and their publication as runtime properties. Each getter reads its slot through
 * VXApplicationExtraHelpersEnum and casts with getHelperAs; each setter stores into the same slot,
 * so a getter returns whatever the last setter or the attachment's creation stored.
 * declareRuntimeFace exposes each pair as a property named like the slot's raw value, so runtime
 * callers and this C++ face share one store.
 */
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"

namespace {

using HelperSlot = VXApplicationExtraHelpersEnum;

/// The getter and setter of a slot, as the application's runtime property
/// named like the slot.
template <class Helper, Ref<Helper> (*get)(const VXApplication&), void (*set)(VXApplication&, Ref<Helper>)>
void declareBackendHelperProperty(objc::ClassDeclaration<VXApplication>& d, HelperSlot slot) {
  // The property's name comes from the slot's raw value, so changing that raw value also changes
  // the runtime property name.
  const std::string name(slot.rawValue());
  // The lambdas capture nothing and the unary plus turns them into plain function pointers; they
  // can still call get and set because those are template arguments fixed at compile time, not
  // captures.
  d.property(
      name, +[](VXApplication* self) { return get(*self); },
      +[](VXApplication* self, Ref<Helper> helper) { set(*self, std::move(helper)); });
}

}  // namespace

Ref<ArchivedBackendModelsIndexer> VXApplicationBackendHelpers::archivedBackendModelsIndexer(
    const VXApplication& application) {
  // What comes back for an empty slot or an object of another type is up to getHelperAs, so
  // callers that dereference the result, such as the attachment's JSON writer, rely on creation
  // having filled the slot.
  return HelperSlot(HelperSlot::archivedBackendModelsIndexer).getHelperAs<ArchivedBackendModelsIndexer>(application);
}

void VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(VXApplication& application,
                                                                  Ref<ArchivedBackendModelsIndexer> indexer) {
  // Writes the same slot the getter reads; a later call replaces what creation stored.
  HelperSlot(HelperSlot::archivedBackendModelsIndexer).setHelper(std::move(indexer), application);
}

Ref<BackendModelsSchemaManager> VXApplicationBackendHelpers::backendModelsSchemaManager(
    const VXApplication& application) {
  return HelperSlot(HelperSlot::backendModelsSchemaManager).getHelperAs<BackendModelsSchemaManager>(application);
}

void VXApplicationBackendHelpers::setBackendModelsSchemaManager(VXApplication& application,
                                                                Ref<BackendModelsSchemaManager> manager) {
  HelperSlot(HelperSlot::backendModelsSchemaManager).setHelper(std::move(manager), application);
}

Ref<BackendRecordsManager> VXApplicationBackendHelpers::backendRecordsManager(const VXApplication& application) {
  return HelperSlot(HelperSlot::backendRecordsManager).getHelperAs<BackendRecordsManager>(application);
}

void VXApplicationBackendHelpers::setBackendRecordsManager(VXApplication& application,
                                                           Ref<BackendRecordsManager> manager) {
  HelperSlot(HelperSlot::backendRecordsManager).setHelper(std::move(manager), application);
}

// The attachment's creation fills this slot through VXApplicationExtraHelpersEnum directly instead
// of this setter; both reach the same slot.
Ref<BackendUserAuthManager> VXApplicationBackendHelpers::backendUserAuthManager(const VXApplication& application) {
  return HelperSlot(HelperSlot::backendUserAuthManager).getHelperAs<BackendUserAuthManager>(application);
}

void VXApplicationBackendHelpers::setBackendUserAuthManager(VXApplication& application,
                                                            Ref<BackendUserAuthManager> manager) {
  HelperSlot(HelperSlot::backendUserAuthManager).setHelper(std::move(manager), application);
}

Ref<BackendPushNotificationRegisterHelper> VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(
    const VXApplication& application) {
  return HelperSlot(HelperSlot::backendPushNotificationRegisterHelper)
      .getHelperAs<BackendPushNotificationRegisterHelper>(application);
}

void VXApplicationBackendHelpers::setBackendPushNotificationRegisterHelper(
    VXApplication& application, Ref<BackendPushNotificationRegisterHelper> helper) {
  HelperSlot(HelperSlot::backendPushNotificationRegisterHelper).setHelper(std::move(helper), application);
}

// The send helper's header says its class methods find the current application's helper in this
// slot.
Ref<BackendPushNotificationSendHelper> VXApplicationBackendHelpers::backendPushNotificationSendHelper(
    const VXApplication& application) {
  return HelperSlot(HelperSlot::backendPushNotificationSendHelper)
      .getHelperAs<BackendPushNotificationSendHelper>(application);
}

void VXApplicationBackendHelpers::setBackendPushNotificationSendHelper(VXApplication& application,
                                                                       Ref<BackendPushNotificationSendHelper> helper) {
  HelperSlot(HelperSlot::backendPushNotificationSendHelper).setHelper(std::move(helper), application);
}

// Like the user manager, this helper is stored at creation through the slot directly.
Ref<BackendFunctionsCallHelper> VXApplicationBackendHelpers::backendFunctionsCallHelper(
    const VXApplication& application) {
  return HelperSlot(HelperSlot::backendFunctionsCallHelper).getHelperAs<BackendFunctionsCallHelper>(application);
}

void VXApplicationBackendHelpers::setBackendFunctionsCallHelper(VXApplication& application,
                                                                Ref<BackendFunctionsCallHelper> helper) {
  HelperSlot(HelperSlot::backendFunctionsCallHelper).setHelper(std::move(helper), application);
}

// One property per slot, seven in all; each call fixes the pair at compile time, so a getter and
// setter of different helper types would not compile.
void VXApplicationBackendHelpers::declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d) {
  declareBackendHelperProperty<ArchivedBackendModelsIndexer, &archivedBackendModelsIndexer,
                               &setArchivedBackendModelsIndexer>(d, HelperSlot::archivedBackendModelsIndexer);
  declareBackendHelperProperty<BackendModelsSchemaManager, &backendModelsSchemaManager, &setBackendModelsSchemaManager>(
      d, HelperSlot::backendModelsSchemaManager);
  declareBackendHelperProperty<BackendRecordsManager, &backendRecordsManager, &setBackendRecordsManager>(
      d, HelperSlot::backendRecordsManager);
  declareBackendHelperProperty<BackendUserAuthManager, &backendUserAuthManager, &setBackendUserAuthManager>(
      d, HelperSlot::backendUserAuthManager);
  declareBackendHelperProperty<BackendPushNotificationRegisterHelper, &backendPushNotificationRegisterHelper,
                               &setBackendPushNotificationRegisterHelper>(
      d, HelperSlot::backendPushNotificationRegisterHelper);
  declareBackendHelperProperty<BackendPushNotificationSendHelper, &backendPushNotificationSendHelper,
                               &setBackendPushNotificationSendHelper>(d, HelperSlot::backendPushNotificationSendHelper);
  declareBackendHelperProperty<BackendFunctionsCallHelper, &backendFunctionsCallHelper, &setBackendFunctionsCallHelper>(
      d, HelperSlot::backendFunctionsCallHelper);
}
