#pragma once
// The application's relationships between backend model fields, in the order
// added. The list is archived in the app description
// ("backendModelsSchemaManager": {"relationshipInfos": [...]}, {} when empty)
// and mirrored into the application's database, where the backend service
// reads it; the client writes the entries and never reads them back:
//
//   schema/<first path>          "M" when the first side holds many, else "1"
//   schema/<second path>         the same for the second side
//   schemaReversed/<first path>  the second variable's unique id
//   schemaReversed/<second path> the first variable's unique id
//
// (the paths of BackendRelationshipInfo::firebaseRelationshipsPaths). Each
// change is written first, as one multi-location update, and applied to the
// list only once the database confirms it, so the two agree.
//
// Runtime: "BackendModelsSchemaManager", adopting "ArchivableHelper". Main
// thread only; the completions arrive on the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/BackendResult.h"
#include "VXFCore/Models/ApplicationInfo/ArchivableHelper.h"
#include "VXFCore/Models/VXObject/DisplayableError.h"

class FIRDatabase;
class FIRDatabaseReference;
class VXApplication;

class BackendModelsSchemaManager : public NSObject, public ArchivableHelper {
  VX_OBJECT(BackendModelsSchemaManager, NSObject)
 public:
  /// Why a change of the schema failed.
  class DatabaseError final : public DisplayableError {
   public:
    enum Case { general, offline };
    constexpr DatabaseError(Case value) : value_(value) {}
    constexpr Case value() const { return value_; }
    /// "An error has occured." or "It appears you are offline. Please check
    /// your internet connection and try again.".
    std::string displayableMessage() const override;
    bool operator==(const DatabaseError& other) const { return value_ == other.value_; }

   private:
    Case value_;
  };
  /// The change of the schema done, or why not.
  using ChangeResult = BackendResult<void, DatabaseError>;
  using CompletionBlock = std::function<void(const ChangeResult&)>;

  BackendModelsSchemaManager() = default;  // not initialised yet: use a factory
  /// An empty list; the manager refers to the application without owning it.
  static Ref<BackendModelsSchemaManager> managerWithApplication(const Ref<VXApplication>& application);
  /// The same, then the list from the archived dictionary.
  static Ref<BackendModelsSchemaManager> managerWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                   const Ref<VXApplication>& application);

  const std::vector<Ref<BackendRelationshipInfo>>& currentRelationshipInfos() const {
    return currentRelationshipInfos_;
  }
  void setCurrentRelationshipInfos(std::vector<Ref<BackendRelationshipInfo>> infos) {
    currentRelationshipInfos_ = std::move(infos);
  }
  Ref<VXApplication> application() const { return application_.lock(); }

  /// {"relationshipInfos": [...]} in list order; {} for an empty list.
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// Replaces the list from "relationshipInfos" when it is a list of
  /// objects (else the list stays as it was, logged); an entry that is not a
  /// relationship is left out, logged. Then calls the completion.
  void updateWith(const Ref<NSDictionary>& jsonDictionary, const std::function<void()>& completionBlock) override;

  /// Writes the relationship's four schema entries, then appends it. Offline
  /// (as the records manager says): `offline` at once, nothing written. A
  /// write the database refuses: logged, `general`, the list unchanged.
  void add(const Ref<BackendRelationshipInfo>& relationshipInfo, CompletionBlock completionBlock);
  /// Removes the four entries, then the equal entry of the list; the same
  /// failures as add.
  void remove(const Ref<BackendRelationshipInfo>& relationshipInfo, CompletionBlock completionBlock);
  /// The first relationship with the field on either side, or none.
  Ref<BackendRelationshipInfo> findRelationshipInfo(std::string_view backendModelUniqueId,
                                                    std::string_view variableUniqueId) const;

  /// The database writes of add and remove alone: no online test, the list
  /// unchanged. Without a database (no backend configuration): logged,
  /// `general`.
  void updateDatabaseSchemaForAdd(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                  CompletionBlock completionBlock);
  void updateDatabaseSchemaForRemove(const Ref<BackendRelationshipInfo>& relationshipInfo,
                                     CompletionBlock completionBlock);

  /// For tests only: storing one outside tests is the broken invariant
  /// "Should only be used for testing".
  const Ref<FIRDatabase>& overridenDatabase() const { return overridenDatabase_; }
  void setOverridenDatabase(Ref<FIRDatabase> database);

  static void declareRuntimeFace(objc::ClassDeclaration<BackendModelsSchemaManager>& d);

 private:
  /// Whether a schema change writes a relationship's entries or removes them.
  enum class SchemaChange { add, remove };
  /// Sends the four entries (each given value, or NSNull to remove them).
  void updateDatabaseSchema(const Ref<BackendRelationshipInfo>& relationshipInfo, SchemaChange change,
                            CompletionBlock completionBlock);
  /// Whether the application's records manager says the backend is online
  /// (BackendModelsSchemaManager+RecordsManager.cpp, with the managers).
  bool isOnline() const;
  Ref<FIRDatabaseReference> schemaRootReference() const;

  std::vector<Ref<BackendRelationshipInfo>> currentRelationshipInfos_;
  std::weak_ptr<VXApplication> application_;
  Ref<FIRDatabase> overridenDatabase_;
  std::string schemaPath_ = "schema/";
  std::string schemaReversedPath_ = "schemaReversed/";
};
