// Adding records to and removing them from a to-many field of a stored
// record one at a time: only the link pairs of both sides are written, in
// one update; the backend service refreshes the stored field from them.
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

constexpr const char* changeRelationshipsFailure = "Change backend record relationships failed - ";

}  // namespace

void BackendRecordsManager::appendRecordRelationships(const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                                      const VXVariable& arrayVariable,
                                                      const VXBackendRecordReference& recordRef,
                                                      WriteCompletion completion) {
  changeRecordRelationships(RelationshipChange::append, recordRefs, arrayVariable, recordRef, std::move(completion));
}

void BackendRecordsManager::removeRecordRelationships(const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                                      const VXVariable& arrayVariable,
                                                      const VXBackendRecordReference& recordRef,
                                                      WriteCompletion completion) {
  changeRecordRelationships(RelationshipChange::remove, recordRefs, arrayVariable, recordRef, std::move(completion));
}

void BackendRecordsManager::changeRecordRelationships(RelationshipChange change,
                                                      const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                                      const VXVariable& arrayVariable,
                                                      const VXBackendRecordReference& recordRef,
                                                      WriteCompletion completion) {
  // `complete` holds `completion` by reference, so it is used only before `completion` is moved
  // into the update callback.
  auto complete = [&completion](const Result<void>& result) {
    if (completion) completion(result);
  };
  // The offline check comes first; an empty list then succeeds without any schema lookup.
  if (!isOnline()) return complete(DatabaseError::offline());
  if (recordRefs.empty()) return complete(Result<void>());

  const std::string& recordKey = recordRef.firebaseUniqueId();
  const std::string& modelId = recordRef.backendModelUniqueId();
  const std::string& variableId = arrayVariable.uniqueId();
  auto refuse = [&](const std::string& reason) {
    VXFLog::log()->error(changeRelationshipsFailure + reason);
    complete(DatabaseError::general());
  };
  auto app = application();
  auto schema = app ? VXApplicationBackendHelpers::backendModelsSchemaManager(*app) : nullptr;
  auto found = schema ? schema->findRelationshipInfo(modelId, variableId) : nullptr;
  auto info = found ? found->reversedIfNeededWithFirst(modelId, variableId) : nullptr;
  if (!info) return refuse("no relationship for the field " + variableId + " of " + modelId);
  const auto type = info->relationshipType();
  // Only to-many fields can gain or lose single records; a to-one field is refused.
  if (!type.firstIsArray())
    return refuse("the field " + variableId + " of " + modelId + " holds one record, not a list");
  // Every key is checked before any update is built, so one bad reference refuses the whole
  // change.
  if (!isLinkableRecordKey(recordKey)) return refuse("the record key \"" + recordKey + "\" names no entry");
  for (const auto& related : recordRefs) {
    if (!related) return refuse("a record to relate is missing");
    if (!isLinkableRecordKey(related->firebaseUniqueId()))
      return refuse("the related record key \"" + related->firebaseUniqueId() + "\" names no entry");
  }

  const auto [firstPath, secondPath] = info->firebaseRelationshipsPaths();
  auto updates = NSMutableDictionary::dictionary();
  // Append stores true; remove stores NSNull, which deletes the pair.
  auto pairValue = [change]() -> id {
    if (change == RelationshipChange::append) return NSNumber::numberWithBool(true);
    return NSNull::null();
  };
  for (const auto& related : recordRefs)
    updates->setObject(pairValue(), "relationships/" + firstPath + "/" + recordKey + "/" + related->firebaseUniqueId());
  for (const auto& related : recordRefs) {
    const std::string& key = related->firebaseUniqueId();
    // A to-many other side gets the mirrored pair. A to-one other side is set to recordKey on
    // append and cleared on remove, whatever it held before.
    if (type.secondIsArray())
      updates->setObject(pairValue(), "relationships/" + secondPath + "/" + key + "/" + recordKey);
    else
      updates->setObject(
          change == RelationshipChange::append ? id(NSString::stringWithUTF8String(recordKey)) : id(NSNull::null()),
          "relationships/" + secondPath + "/" + key);
  }

  auto root = rootDatabaseReference();
  // Without a root reference the change is refused through `complete`, while `completion` is still
  // in place.
  if (!root) return refuse("no backend configuration");
  // Both sides go in one updateChildValues call; any store error is logged and reported as
  // general.
  root->updateChildValues(updates, [completion = std::move(completion)](Ref<NSError> error, Ref<FIRDatabaseReference>) {
    if (error) {
      VXFLog::log()->error(changeRelationshipsFailure + error->localizedDescription());
      if (completion) completion(DatabaseError::general());
      return;
    }
    if (completion) completion(Result<void>());
  });
}
