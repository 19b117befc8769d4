// Creating and saving records, and the wait for the stored record that both
// (and updates) end with.
//
// A create takes a new key before anything is written, uploads the record's
// images under it, then writes the record: alone with setValue: when it has
// no relationship fields, else together with its relationship links in one
// multi-path update from the root, so that the record and its links are
// stored together or not at all (a failed create leaves nothing that a retry
// would duplicate).
//
// The wait schedules its timer before it registers its observer, both on the
// main thread within one call, so the observer's handle is in place before
// either can run. Whichever of a passing value event and the timer comes
// first settles the wait under the manager's recursive lock: the handle slot
// is emptied (it doubles as the finished flag), the observer removed and the
// timer invalidated, each exactly once, and the completion called once.
#include <algorithm>
#include <utility>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

using RecordsWriteError = BackendRecordsManager::DatabaseError;

/// The id of a model: its "id" variable's text, or none.
std::optional<std::string> recordsWriteModelId(const id& value) {
  // Yields none when the value is not a model, has no "id" variable, or that variable does not
  // hold text.
  auto model = std::dynamic_pointer_cast<VXBackendModel>(value);
  auto variable = model ? model->getVariableWithName("id") : nullptr;
  const std::string* text = variable ? NSString::utf8StringOf(variable->value()) : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

/// The references of a to-many value, or none when it is not a list of
/// references.
std::optional<std::vector<Ref<VXBackendRecordReference>>> recordsWriteReferences(const id& value) {
  // An empty list yields an empty vector, not none, while a single element that is not a reference
  // makes the whole result none.
  auto list = std::dynamic_pointer_cast<NSArray>(value);
  if (!list) return std::nullopt;
  std::vector<Ref<VXBackendRecordReference>> references;
  for (const id& element : *list) {
    auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(element);
    if (!reference) return std::nullopt;
    references.push_back(reference);
  }
  return references;
}

/// Whether the related model points back to the record `key` through its
/// variable `backVariableUniqueId`.
bool recordsWritePointsBack(const id& related, const std::string& backVariableUniqueId, bool backIsList,
                            const std::string& key) {
  // A related value that is not a model, or that lacks the back variable, never points back.
  auto model = std::dynamic_pointer_cast<VXBackendModel>(related);
  auto back = model ? model->getVariableWithUniqueId(backVariableUniqueId) : nullptr;
  if (!back) return false;
  // A to-one back variable must hold a model whose id is the key. For a list, any one entry with
  // that id is enough.
  if (!backIsList) return recordsWriteModelId(back->value()) == key;
  auto list = std::dynamic_pointer_cast<NSArray>(back->value());
  if (!list) return false;
  return std::any_of(list->begin(), list->end(), [&](const id& entry) { return recordsWriteModelId(entry) == key; });
}

}  // namespace

/// What one wait shares between its timer, its observer and its end.
struct BackendRecordsManager::ValidationWait {
  /// The observer's handle while the wait runs; empty once it has finished.
  std::optional<NSUInteger> handle;
  // Invalidated when the wait finishes. Its block holds the wait strongly, which keeps the wait
  // alive until then.
  Ref<NSTimer> timer;
  Ref<FIRDatabaseReference> location;
  std::string firebaseUniqueId;
  std::string backendModelUniqueId;
  std::vector<Ref<VXVariable>> relationshipVariables;
  RecordWriteCompletion completion;
};

// The integer is the enum's position, so generateDownloadUrlFailed yields "... DatabaseError error
// 2.)".
std::string BackendRecordsManager::describeImagesError(BackendImagesManager::DatabaseError error) {
  return "The operation couldn't be completed. (VXFBackend.BackendImagesManager.DatabaseError error " +
         std::to_string(static_cast<int>(error)) + ".)";
}

std::string BackendRecordsManager::describeWriteError(const Ref<NSError>& error) {
  return error ? error->localizedDescription() : std::string("unknown error");
}

// Only a database-domain error with the Disconnected code maps to offline. A null error, or any
// other error, maps to general.
BackendRecordsManager::DatabaseError BackendRecordsManager::errorOf(const Ref<NSError>& error) {
  const bool disconnected = error && error->domain() == FIRDatabase::ErrorDomain &&
                            error->code() == static_cast<NSInteger>(::DatabaseError::Disconnected);
  return disconnected ? DatabaseError::offline() : DatabaseError::general();
}

// Defers the completion to the main run loop, so failures found before any asynchronous step do
// not call back from inside the caller's call.
void BackendRecordsManager::completeLater(RecordWriteCompletion completion, DatabaseError error) {
  RunLoop::main().post([completion = std::move(completion), error] { completion(error); });
}

// Offline is reported synchronously with no write. Otherwise a new key is taken, the images are
// uploaded under it, and writeNewRecord stores the record.
void BackendRecordsManager::createNewRecord(const Ref<VXBackendRecord>& record, RecordWriteCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - createNewRecord - started");
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - createNewRecord - offline");
    completion(DatabaseError::offline());
    return;
  }
  // Captures the completion by reference and moves it into the deferred call. Every use is
  // followed at once by a return, so the completion is handed on only once.
  auto refuse = [&](const std::string& reason) {
    log->error("BackendRecordsManager - createNewRecord - failed - " + reason);
    completeLater(std::move(completion), DatabaseError::general());
  };
  if (!record) return refuse("no record");
  if (!record->getVariableWithName("id")) return refuse("the record has no \"id\" field");
  auto data = dataDatabaseReference();
  if (!data) return refuse("no backend configuration");
  Ref<FIRDatabaseReference> child;
  try {
    // The child path comes from the record's model id. An exception the client raises while
    // building the reference becomes a refusal, not a crash.
    child = data->child(record->backendModelUniqueId())->childByAutoId();
  } catch (const NSException& error) { return refuse(error.reason()); }
  // The key is generated on the device before anything is written, so the images can be stored
  // under it. It is empty when the reference gives no key.
  const std::string key = child->key().value_or("");
  auto self = selfRef();
  // The strong self keeps the manager alive until the upload callback has run.
  backendImagesManager_->uploadBackendImages(
      *record, key,
      [self, record, child, key,
       completion = std::move(completion)](const BackendImagesManager::UploadResult& uploaded) mutable {
        // Nothing has been written to the database at this point, so an image failure leaves no
        // record behind. It is reported as uploadImageFailed wrapping the images manager's error.
        if (auto imagesError = uploaded.error()) {
          completion(DatabaseError::uploadImageFailed(*imagesError));
          VXFLog::log()->error("BackendRecordsManager - createNewRecord - uploadImageFailed - " +
                               describeImagesError(*imagesError));
          return;
        }
        self->writeNewRecord(record, child, key, std::move(completion));
      });
}

void BackendRecordsManager::writeNewRecord(const Ref<VXBackendRecord>& record, const Ref<FIRDatabaseReference>& child,
                                           const std::string& key, RecordWriteCompletion completion) {
  auto idVariable = record->getVariableWithName("id");
  std::vector<Ref<VXVariable>> relationshipVariables;
  // A variable counts as a relationship when it carries a vxObjectUniqueId. These are the fields
  // whose links must be written and then checked.
  for (const Ref<VXVariable>& variable : record->variablesSet())
    if (variable->vxObjectUniqueId()) relationshipVariables.push_back(variable);
  auto payload = record->getFirebaseDataToCreate(key);
  auto self = selfRef();
  const std::string model = record->backendModelUniqueId();

  // With no relationships the record goes alone to its new child, and the id is set only after the
  // write succeeds.
  if (relationshipVariables.empty()) {
    child->setValue(payload, [self, idVariable, key, model, completion = std::move(completion)](
                                 const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) mutable {
      if (error) {
        VXFLog::log()->error("BackendRecordsManager - createNewRecord - failed - " + describeWriteError(error));
        completion(errorOf(error));
        return;
      }
      VXFLog::log()->verbose("BackendRecordsManager - createNewRecord - success");
      idVariable->setValue(NSString::stringWithUTF8String(key));
      // With an empty relationship list the wait ends at the first value event that finds the
      // stored record.
      self->validateRecordChange(key, model, {}, [completion = std::move(completion)](const RecordResult& stored) {
        if (stored.succeeded())
          VXFLog::log()->verbose("BackendRecordsManager - createNewRecord - success no relationships");
        completion(stored);
      });
    });
    return;
  }

  // The links are made from the record's key: it is given now and taken
  // back when nothing is stored.
  id previousId = idVariable->storedValue();
  idVariable->setValue(NSString::stringWithUTF8String(key));
  auto updates = NSMutableDictionary::dictionary();
  // For model M and key K the payload goes to data/M/K. The link paths are added to the same
  // dictionary, so a single update from the root carries both.
  updates->setObject(payload, "data/" + model + "/" + key);
  auto root = rootDatabaseReference();
  // A false result means the links could not be built from the record's values.
  const bool linked = addRelationshipLinkUpdates(*record, *updates);
  // Both failures are caught before any write: the id is restored so the record looks as it did,
  // and the general error is deferred.
  if (!linked || !root) {
    idVariable->setValue(previousId);
    VXFLog::log()->error("BackendRecordsManager - createNewRecord - failed - " +
                         std::string(root ? kLinksNotMade : "no backend configuration"));
    completeLater(std::move(completion), DatabaseError::general());
    return;
  }
  root->updateChildValues(
      updates, [self, idVariable, previousId, key, model, relationshipVariables, completion = std::move(completion)](
                   const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) mutable {
        if (error) {
          // The database refused the whole update, so nothing is stored and the record takes back
          // its previous id.
          idVariable->setValue(previousId);
          VXFLog::log()->error("BackendRecordsManager - createNewRecord - failed - " + describeWriteError(error));
          completion(errorOf(error));
          return;
        }
        VXFLog::log()->verbose("BackendRecordsManager - createNewRecord - success");
        // The relationship variables go with the wait, so it also checks that every related record
        // points back to the new key.
        self->validateRecordChange(
            key, model, relationshipVariables, [completion = std::move(completion)](const RecordResult& stored) {
              if (stored.succeeded())
                VXFLog::log()->verbose("BackendRecordsManager - createNewRecord - success with relationships");
              completion(stored);
            });
      });
}

// Updates an existing record in place under its key. The images are uploaded first, then the
// changed fields and the links go in one update from the root, and the wait for the stored record
// follows. Success carries no record.
void BackendRecordsManager::saveRecord(const Ref<VXBackendRecord>& record, WriteCompletion completion) {
  auto log = VXFLog::log();
  log->verbose("BackendRecordsManager - saveRecord - started");
  if (!isOnline()) {
    log->verbose("BackendRecordsManager - saveRecord - offline");
    completion(DatabaseError::offline());
    return;
  }
  // Does the same as the create refusal, but for a WriteCompletion, so the deferred call is posted
  // here.
  auto refuse = [&](const std::string& reason) {
    log->error("BackendRecordsManager - saveRecord - failed - " + reason);
    RunLoop::main().post([completion = std::move(completion)] { completion(DatabaseError::general()); });
  };
  if (!record) return refuse("no record");
  auto key = record->firebaseUniqueId();
  // A record without a key has never been created. It is refused rather than written under an
  // empty path.
  if (!key || key->empty()) return refuse("the record has no key");
  auto self = selfRef();
  backendImagesManager_->uploadBackendImages(
      *record, *key,
      [self, record, key = *key,
       completion = std::move(completion)](const BackendImagesManager::UploadResult& uploaded) mutable {
        if (auto imagesError = uploaded.error()) {
          VXFLog::log()->error("BackendRecordsManager - saveRecord - uploadImageFailed - " +
                               describeImagesError(*imagesError));
          completion(DatabaseError::uploadImageFailed(*imagesError));
          return;
        }
        // Runs inside the upload callback, which is already asynchronous, so it calls the
        // completion directly instead of deferring it.
        auto fail = [&](const std::string& reason) {
          VXFLog::log()->error("BackendRecordsManager - saveRecord - failed - " + reason);
          completion(DatabaseError::general());
        };
        const std::string model = record->backendModelUniqueId();
        auto updates = NSMutableDictionary::dictionary();
        const std::string base = "data/" + model + "/" + key + "/";
        auto payload = record->getFirebaseDataToUpdate();
        // Each field with a text key becomes its own path: field F of record K in model M goes to
        // data/M/K/F. The update then replaces only those fields and leaves the record's other
        // stored fields as they are. Entries without a text key are skipped.
        for (const auto& entry : *payload)
          if (entry.keyText) updates->setObject(entry.value, base + *entry.keyText);
        // The links join the same update as the fields, so fields and links are stored together or
        // not at all.
        if (!self->addRelationshipLinkUpdates(*record, *updates)) return fail(kLinksNotMade);
        auto root = self->rootDatabaseReference();
        if (!root) return fail("no backend configuration");
        std::vector<Ref<VXVariable>> relationshipVariables;
        for (const Ref<VXVariable>& variable : record->variablesSet())
          if (variable->vxObjectUniqueId()) relationshipVariables.push_back(variable);
        root->updateChildValues(updates, [self, key, model, relationshipVariables, completion = std::move(completion)](
                                             const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) mutable {
          if (error) {
            VXFLog::log()->error("BackendRecordsManager - saveRecord - failed - " + describeWriteError(error));
            completion(errorOf(error));
            return;
          }
          self->validateRecordChange(
              key, model, relationshipVariables, [completion = std::move(completion)](const RecordResult& stored) {
                // Covers a stored record that could not be read after the timeout, or a read
                // failure. The error is passed on as the save's own.
                if (auto error = stored.error()) {
                  VXFLog::log()->error(
                      "BackendRecordsManager - saveRecord - failed - the stored record cannot be read");
                  return completion(*error);
                }
                VXFLog::log()->verbose("BackendRecordsManager - saveRecord - success");
                // The stored record is dropped, because a save reports only success.
                completion(Result<void>());
              });
        });
      });
}

// Waits until the record at data/<model>/<key> is stored with the expected relationships, or until
// the timeout. It then completes once with the stored record or an error.
void BackendRecordsManager::validateRecordChange(const std::string& firebaseUniqueId,
                                                 const std::string& backendModelUniqueId,
                                                 std::vector<Ref<VXVariable>> relationshipVariables,
                                                 RecordWriteCompletion completion) {
  // With the immediate override set, nothing is read. A record with only its model id and "id" is
  // built and returned synchronously.
  if (overridenImmediateValidateRecordChange_) {
    auto model = VXBackendModel::backendModel();
    model->setStoredUniqueId(backendModelUniqueId);
    if (auto idVariable = model->getVariableWithName("id"))
      idVariable->setValue(NSString::stringWithUTF8String(firebaseUniqueId));
    auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*model);
    if (auto idVariable = record->getVariableWithName("id"))
      idVariable->setValue(NSString::stringWithUTF8String(firebaseUniqueId));
    completion(NonNullRef(record));
    return;
  }
  auto data = dataDatabaseReference();
  if (!data) {
    VXFLog::log()->error("BackendRecordsManager - validateRecordChange - no backend configuration");
    completeLater(std::move(completion), DatabaseError::general());
    return;
  }
  // The wait is shared: the timer block holds it strongly and the observer holds it weakly, so the
  // registered observer alone never keeps a finished wait alive.
  auto wait = std::make_shared<ValidationWait>();
  wait->location = data->child(backendModelUniqueId)->child(firebaseUniqueId);
  wait->firebaseUniqueId = firebaseUniqueId;
  wait->backendModelUniqueId = backendModelUniqueId;
  wait->relationshipVariables = std::move(relationshipVariables);
  wait->completion = std::move(completion);
  auto self = selfRef();
  // The timer first: the handle is in place before either callback runs.
  wait->timer = NSTimer::scheduledTimerWithTimeInterval(
      validateRecordChangeTimeout, false, [self, wait](const Ref<NSTimer>&) { self->finishValidation(wait, nullptr); });
  std::weak_ptr<ValidationWait> weakWait = wait;
  wait->handle = wait->location->observeEventType(
      static_cast<NSInteger>(DatabaseEventType::Value),
      [self, weakWait](const Ref<FIRDataSnapshot>& snapshot, const std::optional<std::string>&) {
        auto wait = weakWait.lock();
        // Events that come after the wait has finished are ignored, and so are events for a
        // location with no value yet. Stored values whose relationships do not match yet also
        // leave the wait running, until a later event or the timer.
        if (!wait || !wait->handle || !snapshot || !snapshot->exists()) return;
        auto stored = VXBackendRecord::recordWithFirebaseDataSnapshot(snapshot);
        if (!stored) return;
        // The wait ends on a match whatever a field's "didSet " function
        // did as the check made its model; that failure then goes on.
        FirstFailure failure;
        if (self->storedRelationshipsMatch(*stored, *wait, failure))
          failure.run([&] { self->finishValidation(wait, stored); });
        failure.rethrow();
      },
      nullptr);
}

void BackendRecordsManager::finishValidation(const std::shared_ptr<ValidationWait>& wait, Ref<VXBackendRecord> record) {
  // Kept on purpose, though the timer and the observer both run on the main
  // thread today: this section is what lets exactly one of them finish the
  // wait (with the emptied handle as the flag), so the completion, the
  // observer's removal and the timer's invalidation each happen once even
  // if the database client or the timer should deliver elsewhere. It is
  // recursive because the completion runs inside it and may end another
  // wait of this manager.
  std::lock_guard lock(validationLock_);
  // The second of the timer and the observer finds the handle empty and returns, so the steps
  // below run once per wait.
  if (!wait->handle) return;
  const NSUInteger handle = *wait->handle;
  wait->handle.reset();
  wait->location->removeObserverWithHandle(handle);
  if (wait->timer) wait->timer->invalidate();
  // The completion is moved out, so the wait, which may still be held by the timer block, no
  // longer owns it.
  auto completion = std::move(wait->completion);
  if (record) {
    completion(NonNullRef(std::move(record)));
    return;
  }
  // The timer came first: the record as it is stored now.
  auto key = wait->firebaseUniqueId;
  // After a timeout the wait does not fail by itself: it completes with whatever is stored, even
  // if the relationships still differ. An absent or unreadable record gives general, and a read
  // error goes through errorOf, giving offline when disconnected.
  wait->location->observeSingleEventOfType(
      static_cast<NSInteger>(DatabaseEventType::Value),
      [completion, key](const Ref<FIRDataSnapshot>& snapshot, const std::optional<std::string>&) {
        auto stored = snapshot ? VXBackendRecord::recordWithFirebaseDataSnapshot(snapshot) : nullptr;
        if (!stored) {
          VXFLog::log()->error("BackendRecordsManager - validateRecordChange - the stored record " + key +
                               " cannot be read");
          completion(DatabaseError::general());
          return;
        }
        completion(NonNullRef(stored));
      },
      [completion, key](const Ref<NSError>& error) {
        VXFLog::log()->error("BackendRecordsManager - validateRecordChange - the stored record " + key +
                             " cannot be read - " + describeWriteError(error));
        completion(errorOf(error));
      });
}

// Checks the stored record against each expected relationship. A false result only means "not
// yet", because the caller then keeps waiting.
bool BackendRecordsManager::storedRelationshipsMatch(const VXBackendRecord& stored, const ValidationWait& wait,
                                                     FirstFailure& failure) const {
  // Without relationships any existing record matches, and no model is built, so no field function
  // runs.
  if (wait.relationshipVariables.empty()) return true;
  auto model = stored.generateBackendModelWithValues(failure);
  auto app = application();
  auto schema = app ? VXApplicationBackendHelpers::backendModelsSchemaManager(*app) : nullptr;
  // A missing model or schema counts as no match, so the wait then ends only by the timer.
  if (!model || !schema) return false;
  const std::string& key = wait.firebaseUniqueId;
  for (const Ref<VXVariable>& expected : wait.relationshipVariables) {
    auto storedVariable = model->getVariableWithUniqueId(expected->uniqueId());
    auto info = schema->findRelationshipInfo(wait.backendModelUniqueId, expected->uniqueId());
    // The relationship info is turned so that its first side is this model and variable. Its
    // second side is then the back variable on the related records.
    if (info) info = info->reversedIfNeededWithFirst(wait.backendModelUniqueId, expected->uniqueId());
    if (!storedVariable || !info) return false;
    const std::string& back = info->secondVariableUniqueId();
    const bool backIsList = info->relationshipType().secondIsArray();
    const id value = expected->value();
    // Handles a to-one relationship. A value that is not a reference means the link is empty, so
    // the stored field must not hold a model.
    if (!expected->arrayClass()) {
      auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(value);
      const id held = storedVariable->value();
      const bool holdsModel = std::dynamic_pointer_cast<VXBackendModel>(held) != nullptr;
      if (!reference) {
        if (holdsModel) return false;
        continue;
      }
      // The stored model must be the referenced record, and its back variable must name this
      // record's key.
      if (recordsWriteModelId(held) != reference->firebaseUniqueId()) return false;
      if (!recordsWritePointsBack(held, back, backIsList, key)) return false;
      continue;
    }
    // A missing stored list counts as empty.
    auto list = std::dynamic_pointer_cast<NSArray>(storedVariable->value());
    std::vector<id> storedModels = list ? list->objects() : std::vector<id>{};
    auto references = recordsWriteReferences(value);
    // An expected value that is not a list of references means no links, so the stored list must
    // be empty too.
    if (!references) {
      if (!storedModels.empty()) return false;
      continue;
    }
    // Equal counts, together with comparing both sides sorted, make duplicates count as well.
    if (storedModels.size() != references->size()) return false;
    std::vector<std::string> storedIds;
    for (const id& entry : storedModels) storedIds.push_back(recordsWriteModelId(entry).value_or(""));
    // Indices are sorted, not the models themselves, so each stored model stays paired with its
    // id. For stored ids [b, a] and references [a, b], the order becomes [1, 0], giving the pairs
    // (a, a) and (b, b). A missing id sorts as empty text.
    std::vector<size_t> order(storedModels.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return storedIds[a] < storedIds[b]; });
    std::sort(references->begin(), references->end(),
              [](const auto& a, const auto& b) { return a->firebaseUniqueId() < b->firebaseUniqueId(); });
    // The stored set must equal the expected set, and every stored model must point back to the
    // key.
    for (size_t i = 0; i < order.size(); ++i) {
      if (storedIds[order[i]] != (*references)[i]->firebaseUniqueId()) return false;
      if (!recordsWritePointsBack(storedModels[order[i]], back, backIsList, key)) return false;
    }
  }
  return true;
}
