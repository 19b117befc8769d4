/*
 * Keeps the list of relationship infos, reads it from and writes it to the app archive, and
 * mirrors each change into the Firebase schema. The add and remove methods first check that the
 * backend is online. They then build all four schema entries in a single updateChildValues call
 * and change the in-memory list only in the callback, after the database accepts the write. The
 * database is either the test override or the database of the application's Firebase app. The
 * application is held weakly.
 */
#include "VXFBackend/Models/BackendModelsSchemaManager.h"

#include <algorithm>

#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

namespace {

// This one key is used both for writing the archive and for reading it back.
constexpr const char* RelationshipInfosKey = "relationshipInfos";

}  // namespace

// Only the offline case gets the connection message; every other case gets the general one.
std::string BackendModelsSchemaManager::DatabaseError::displayableMessage() const {
  return value_ == offline ? "It appears you are offline. Please check your internet connection and try again."
                           : "An error has occured.";
}

Ref<BackendModelsSchemaManager> BackendModelsSchemaManager::managerWithApplication(
    const Ref<VXApplication>& application) {
  auto manager = std::make_shared<BackendModelsSchemaManager>();
  // Assigning the shared pointer to the weak_ptr member keeps the manager from owning the
  // application.
  manager->application_ = application;
  return manager;
}

Ref<BackendModelsSchemaManager> BackendModelsSchemaManager::managerWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary, const Ref<VXApplication>& application) {
  auto manager = managerWithApplication(application);
  // updateWith runs synchronously, so an empty completion is enough; a dictionary without a valid
  // list leaves the new manager's list empty.
  manager->updateWith(jsonDictionary, [] {});
  return manager;
}

Ref<NSMutableDictionary> BackendModelsSchemaManager::jsonDictionary() const {
  auto dictionary = NSMutableDictionary::dictionary();
  // An empty list writes no key at all, so reading this dictionary back with updateWith leaves an
  // existing list untouched.
  if (currentRelationshipInfos_.empty()) return dictionary;
  auto infos = NSMutableArray::array();
  for (const auto& info : currentRelationshipInfos_) infos->addObject(info->jsonDictionary());
  dictionary->setObject(infos, RelationshipInfosKey);
  return dictionary;
}

void BackendModelsSchemaManager::updateWith(const Ref<NSDictionary>& jsonDictionary,
                                            const std::function<void()>& completionBlock) {
  // If the dictionary, the list or its dictionary entries are missing, entries stays unset and the
  // replacement below is skipped.
  auto list = jsonDictionary ? JSONRead::array(*jsonDictionary, RelationshipInfosKey) : nullptr;
  auto entries = list ? JSONRead::dictionaries(list) : std::nullopt;
  if (entries) {
    std::vector<Ref<BackendRelationshipInfo>> infos;
    for (size_t i = 0; i < entries->size(); ++i) {
      std::string problem;
      // The log names a rejected entry by its index and the problem text filled in by
      // infoWithJSONDictionary.
      if (auto info = BackendRelationshipInfo::infoWithJSONDictionary(*(*entries)[i], &problem))
        infos.push_back(std::move(info));
      else
        VXFLog::log()->error("BackendModelsSchemaManager - relationship " + std::to_string(i) + " left out: it " +
                             problem);
    }
    // The list is replaced even when some entries were dropped; if every entry fails, the list
    // becomes empty.
    currentRelationshipInfos_ = std::move(infos);
  } else if (jsonDictionary && jsonDictionary->objectForKey(std::string_view(RelationshipInfosKey))) {
    VXFLog::log()->error(
        "BackendModelsSchemaManager - \"relationshipInfos\" is not a list of objects: the "
        "relationships stay as they were");
  }
  if (completionBlock) completionBlock();
}

void BackendModelsSchemaManager::add(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                     CompletionBlock completionBlock) {
  // Offline, the completion runs synchronously here; otherwise it runs later, from the database
  // callback.
  if (!isOnline()) {
    if (completionBlock) completionBlock(DatabaseError(DatabaseError::offline));
    return;
  }
  updateDatabaseSchemaForAdd(relationshipInfo,
                             [me = selfRef(), relationshipInfo, completionBlock](const ChangeResult& written) {
                               if (written.succeeded()) me->currentRelationshipInfos_.push_back(relationshipInfo);
                               if (completionBlock) completionBlock(written);
                             });
}

void BackendModelsSchemaManager::remove(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                        CompletionBlock completionBlock) {
  if (!isOnline()) {
    if (completionBlock) completionBlock(DatabaseError(DatabaseError::offline));
    return;
  }
  updateDatabaseSchemaForRemove(
      relationshipInfo, [me = selfRef(), relationshipInfo, completionBlock](const ChangeResult& written) {
        if (written.succeeded()) {
          auto& infos = me->currentRelationshipInfos_;
          // Only the first entry equal under isEqual is erased; a missing entry is logged, but the
          // caller still receives the database's success.
          auto found = std::find_if(infos.begin(), infos.end(),
                                    [&](const auto& info) { return info->isEqual(relationshipInfo.get()); });
          if (found != infos.end()) infos.erase(found);
          else
            VXFLog::log()->error("BackendModelsSchemaManager - remove - the relationship was not in the list - " +
                                 relationshipInfo->description());
        }
        if (completionBlock) completionBlock(written);
      });
}

Ref<BackendRelationshipInfo> BackendModelsSchemaManager::findRelationshipInfo(std::string_view backendModelUniqueId,
                                                                              std::string_view variableUniqueId) const {
  // Scans in list order, so when several relationships touch the same field, the earliest one
  // added wins.
  for (const auto& info : currentRelationshipInfos_)
    if (info->hasSide(backendModelUniqueId, variableUniqueId)) return info;
  return nullptr;
}

void BackendModelsSchemaManager::updateDatabaseSchemaForAdd(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                                            CompletionBlock completionBlock) {
  updateDatabaseSchema(relationshipInfo, SchemaChange::add, std::move(completionBlock));
}

void BackendModelsSchemaManager::updateDatabaseSchemaForRemove(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                                               CompletionBlock completionBlock) {
  updateDatabaseSchema(relationshipInfo, SchemaChange::remove, std::move(completionBlock));
}

void BackendModelsSchemaManager::updateDatabaseSchema(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                                      SchemaChange change, CompletionBlock completionBlock) {
  // The prefix is chosen once so that every log line names the entry point, add or remove, that
  // failed.
  const std::string failure = change == SchemaChange::add ? "updateDatabaseSchemaForAdd failed with error - "
                                                          : "updateDatabaseSchemaForRemove failed with error - ";
  auto root = schemaRootReference();
  // The reference is null when there is no test override and no Firebase app is found for the
  // application.
  if (!root) {
    VXFLog::log()->error(failure + "no backend configuration");
    if (completionBlock) completionBlock(DatabaseError(DatabaseError::general));
    return;
  }
  const auto type = relationshipInfo->relationshipType();
  const auto [firstPath, secondPath] = relationshipInfo->firebaseRelationshipsPaths();
  // On remove every entry becomes NSNull, which updateChildValues treats as deleting that
  // location, so add and remove touch the same four keys.
  auto value = [&](std::string text) -> id {
    if (change == SchemaChange::remove) return NSNull::null();
    return NSString::stringWithUTF8String(std::move(text));
  };
  auto updates = NSMutableDictionary::dictionary();
  // For example, if only the first side is an array, schema/ plus the first path gets "M" and
  // schema/ plus the second path gets "1".
  updates->setObject(value(type.firstIsArray() ? "M" : "1"), schemaPath_ + firstPath);
  updates->setObject(value(type.secondIsArray() ? "M" : "1"), schemaPath_ + secondPath);
  // The pairing is crossed: the entry under the first path names the second variable, and the
  // entry under the second path names the first.
  updates->setObject(value(relationshipInfo->secondVariableUniqueId()), schemaReversedPath_ + firstPath);
  updates->setObject(value(relationshipInfo->firstVariableUniqueId()), schemaReversedPath_ + secondPath);
  root->updateChildValues(updates, [failure, completionBlock](Ref<NSError> error, Ref<FIRDatabaseReference>) {
    if (error) {
      // The database's own error text only reaches the log; the caller receives general.
      VXFLog::log()->error(failure + error->localizedDescription());
      if (completionBlock) completionBlock(DatabaseError(DatabaseError::general));
      return;
    }
    if (completionBlock) completionBlock(ChangeResult());
  });
}

Ref<FIRDatabaseReference> BackendModelsSchemaManager::schemaRootReference() const {
  // The test override takes precedence over the application's Firebase database.
  if (overridenDatabase_) return overridenDatabase_->reference();
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application_.lock());
  return app ? FIRDatabase::databaseForApp(app)->reference() : nullptr;
}

void BackendModelsSchemaManager::setOverridenDatabase(Ref<FIRDatabase> database) {
  // Outside test runs, fatalError stops the program before the override is stored.
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenDatabase_ = std::move(database);
}

void BackendModelsSchemaManager::declareRuntimeFace(objc::ClassDeclaration<BackendModelsSchemaManager>& d) {
  using M = BackendModelsSchemaManager;
  // At runtime only the archive methods are exposed; add, remove and lookup are called directly.
  d.adopts(objc::protocol("ArchivableHelper"));
  d.method("JSONDictionary", &M::jsonDictionary);
  d.method("updateWith:completionBlock:", &M::updateWith);
}
