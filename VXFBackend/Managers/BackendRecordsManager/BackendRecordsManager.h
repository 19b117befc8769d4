#pragma once
// The one object through which the runtime reads and writes the backend
// records of one application in the application's database: the records
// under "data/<model unique id>/<record id>", the relationship links under
// "relationships/". Every application gets one, kept among its extra helpers
// (backendRecordsManager); it refers to the application without owning it.
//
// What every record operation shares lives here: the database references it
// writes through, the online test (an operation asks it first and fails at
// once with `offline`; nothing is queued), the conversion of variable paths
// into stored key paths, and the failure type with its texts for the user.
//
// Runtime: "VXFBackend.BackendRecordsManager". Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Managers/Images/BackendImagesManager.h"
#include "VXFBackend/Models/BackendResult.h"
#include "VXFBackend/Models/NonNullRef.h"
#include "VXFCore/Models/VXObject/DisplayableError.h"

class BackendOfflineHelper;
class FIRDatabase;
class FIRDataSnapshot;
class FirstFailure;
class FIRDatabaseQuery;
class FIRDatabaseReference;
class NSError;
class NSMutableDictionary;
class NSTimer;
class VXApplication;
class VXBackendRecord;
class VXBackendRecordReference;
class VXVariable;

class BackendRecordsManager : public NSObject {
  VX_OBJECT_NAMED(BackendRecordsManager, NSObject, "VXFBackend.BackendRecordsManager")
 public:
  /// The failure of every record operation.
  class DatabaseError final : public DisplayableError {
   public:
    enum class Case { uploadImageFailed, general, offline, notFound };

    /// The image upload before a write failed, for the given reason.
    static DatabaseError uploadImageFailed(BackendImagesManager::DatabaseError imagesError) {
      return DatabaseError(Case::uploadImageFailed, imagesError);
    }
    static DatabaseError general() { return DatabaseError(Case::general, std::nullopt); }
    static DatabaseError offline() { return DatabaseError(Case::offline, std::nullopt); }
    static DatabaseError notFound() { return DatabaseError(Case::notFound, std::nullopt); }

    Case value() const { return value_; }
    /// The reason of uploadImageFailed; none for the other cases.
    std::optional<BackendImagesManager::DatabaseError> imagesError() const { return imagesError_; }

    /// "Image upload failed.", "An error has occured.", "It appears you are
    /// offline. Please check your internet connection and try again." or
    /// "Record not found.".
    std::string displayableMessage() const override;
    /// The same case, and for uploadImageFailed the same reason.
    bool operator==(const DatabaseError& other) const {
      return value_ == other.value_ && imagesError_ == other.imagesError_;
    }

   private:
    DatabaseError(Case value, std::optional<BackendImagesManager::DatabaseError> imagesError)
        : value_(value), imagesError_(imagesError) {}
    Case value_;
    std::optional<BackendImagesManager::DatabaseError> imagesError_;
  };

  /// Success with a value, or the failure; Result<void>: done, or the
  /// failure. The backend's one `Result`: the layers above the records
  /// complete with it whenever their failure is the store's.
  template <class Value> using Result = BackendResult<Value, DatabaseError>;
  /// One record read or written: a success always holds the record.
  using RecordResult = Result<NonNullRef<VXBackendRecord>>;
  /// The completion of a step that answers no value.
  using WriteCompletion = std::function<void(const Result<void>&)>;

  /// Whether a read delivers once, or keeps observing its location and
  /// delivers again at each change until cancelled.
  enum class Observation { once, continuous };

  /// Selects the records kept inside one record instead of a model's own:
  /// the parent record's key and the "|"-separated path below it.
  struct MultipleNestedRecordsFetchInfo {
    std::string firebaseUniqueId;
    std::string nestedPath;
  };

  BackendRecordsManager() = default;  // not initialised yet: use managerWithApplication
  /// The only initialiser: no observers, no test overrides, the given images
  /// manager or a new one for the application, and a connection state that
  /// starts watching at once.
  static Ref<BackendRecordsManager> managerWithApplication(
      const Ref<VXApplication>& application, Ref<BackendImagesManager> overridenBackendImagesManager = nullptr);
  static void declareRuntimeFace(objc::ClassDeclaration<BackendRecordsManager>& d);

  Ref<VXApplication> application() const { return application_.lock(); }
  const Ref<BackendImagesManager>& backendImagesManager() const { return backendImagesManager_; }
  const Ref<BackendOfflineHelper>& backendOfflineHelper() const { return backendOfflineHelper_; }
  /// Continuous observers alive, by the handle their registration answered.
  std::map<uint64_t, Ref<FIRDatabaseQuery>>& activeObserverDatabaseHandles() { return activeObserverDatabaseHandles_; }

  /// Whether the application's database is connected now.
  bool isOnline() const;

  /// The root of the application's database (of overridenDatabase when
  /// set), a new reference each call; none, logged, when the application has
  /// no backend configuration.
  Ref<FIRDatabaseReference> rootDatabaseReference() const;
  /// "data" below the root: where the records are.
  Ref<FIRDatabaseReference> dataDatabaseReference() const;

  /// The stored key path of a "|"-separated variable path of the model
  /// `backendModelUniqueId` (of the model the nested path leads to, with
  /// nested fetch information): the automatic fields by name, every other
  /// field by its variable's unique id, joined by "/". None, logged, when a
  /// model or a variable on the way is missing, or the path goes on after a
  /// field that holds no model.
  static std::optional<std::string> convertToFirebasePath(
      std::string_view variablePath, const Ref<VXApplication>& application, std::string_view backendModelUniqueId,
      const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo);

  // --- Reads: getOneRecord, getMultipleRecords, cancelObserverWithFirebaseDatabaseHandle ---
  // (BackendRecordsManager+Read.cpp; the search condition in
  // BackendRecordsManager+SearchInfo.h)
  /// The one condition a list read asks the database to evaluate.
  struct SearchInfo;
  /// The order of a list read: a "|"-separated variable path of the model.
  struct SortBy {
    std::string path;
    bool ascending = true;
  };
  using OneRecordCompletion = std::function<void(const RecordResult&)>;
  using MultipleRecordsCompletion = std::function<void(const Result<std::vector<Ref<VXBackendRecord>>>&)>;

  /// Reads data/<model>/<record>[/<nested keys>] once, or keeps observing
  /// it (Observation::continuous: the completion then runs at each
  /// change). Offline completes with `offline` before returning; a record
  /// missing or undecodable gives `notFound`; a read the database refuses
  /// completes once with `general` and its observer is forgotten. Answers
  /// the observer's handle only for a continuous observer.
  virtual std::optional<uint64_t> getOneRecord(const std::string& backendModelUniqueId,
                                               const std::string& firebaseUniqueId,
                                               const std::optional<std::string>& nestedPath, Observation observation,
                                               OneRecordCompletion completion);
  /// Reads the records of a model (or those nested in one record) with at
  /// most one condition evaluated by the database. The sort and the limit
  /// are asked of the database where one query can carry them, else done
  /// on the device. Failures as getOneRecord's; an empty location is an
  /// empty list.
  virtual std::optional<uint64_t> getMultipleRecords(
      const std::string& backendModelUniqueId,
      const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo,
      const std::shared_ptr<const SearchInfo>& searchInfo, const std::optional<SortBy>& sortBy,
      std::optional<NSUInteger> limitResults, Observation observation, MultipleRecordsCompletion completion);
  /// What a list read asks of the database and what it leaves to the
  /// device, planned from the read's arguments alone
  /// (BackendRecordsManager+ReadPlan.h); getMultipleRecords plans, then runs
  /// the plan.
  struct MultipleRecordsRequest;
  struct MultipleRecordsPlan;
  /// Ends an observer of either read; a handle not known only logs.
  virtual void cancelObserverWithFirebaseDatabaseHandle(uint64_t handle);
  // --- end of reads ---
  // Relationship links (addRelationshipLinkUpdates, addRelationshipLinkUpdate)
  // and related records (appendRecordRelationships, removeRecordRelationships,
  // changeRecordRelationships).
  //
  // The link of one record r of model A and its field v, related to model B
  // whose field w points back, is stored at
  //   relationships/<B>/<A>|<v>/<r>
  // as the related record's key (a to-one field) or {key: true, ...} (a
  // to-many field); each related record o gets the reverse entry
  // relationships/<A>/<B>|<w>/<o>, holding r (w to-one) or the pair r: true
  // one level deeper (w to-many). The backend service fills the stored
  // records' relationship fields from these links.

  /// Adds to `updates` (database path -> value) the link entries of every
  /// relationship field of the record, in the form above; a field holding
  /// nothing (or an empty list) removes its forward entry. Makes no database
  /// call. False, logged, and `updates` left as it was when the record has
  /// no key or a field cannot be linked (see addRelationshipLinkUpdate): the
  /// caller then completes with `general`. A reverse entry that would lie
  /// at or below one of the record's own forward entries (a record related
  /// to itself) is left out, the forward entry already holding it.
  [[nodiscard]] bool addRelationshipLinkUpdates(const VXBackendRecord& record, NSMutableDictionary& updates) const;
  /// The same for the given fields (variable unique id -> a reference, a
  /// list of references, or NSNull) of the record the reference names.
  [[nodiscard]] bool addRelationshipLinkUpdates(const VXBackendRecordReference& recordRef,
                                                const std::vector<std::pair<std::string, id>>& relationshipValues,
                                                NSMutableDictionary& updates) const;
  /// The entries of one field, the forward one first. False, logged,
  /// nothing added, when the schema has no relationship for the field, the
  /// value is not of the field's form (one reference in a to-one field, a
  /// list of references in a to-many field), or a key is not linkable.
  [[nodiscard]] bool addRelationshipLinkUpdate(const VXBackendRecordReference& recordRef,
                                               std::string_view variableUniqueId, const id& value,
                                               NSMutableDictionary& updates) const;

  /// Whether a record key can name one entry below "relationships/": not
  /// empty and without "/". Any other key would write elsewhere (an empty
  /// key removes a whole link table). Refused keys fail like a broken field.
  static bool isLinkableRecordKey(std::string_view key);

  /// Adds the records to the to-many field `arrayVariable` of the record the
  /// reference names, writing only link pairs, on both sides, in one update.
  /// Completes once: `offline` at once when not connected (not logged),
  /// success at once for no records, `general` (logged) when the field has
  /// no relationship, is not the list side of it, a key is not linkable, or
  /// the write fails.
  void appendRecordRelationships(const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                 const VXVariable& arrayVariable, const VXBackendRecordReference& recordRef,
                                 WriteCompletion completion);
  /// Removes the records' pairs from the field and their reverse entries,
  /// with the failures of appendRecordRelationships.
  void removeRecordRelationships(const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                 const VXVariable& arrayVariable, const VXBackendRecordReference& recordRef,
                                 WriteCompletion completion);
  /// Whether a change of related records adds them or removes them.
  enum class RelationshipChange { append, remove };
  void changeRecordRelationships(RelationshipChange change,
                                 const std::vector<Ref<VXBackendRecordReference>>& recordRefs,
                                 const VXVariable& arrayVariable, const VXBackendRecordReference& recordRef,
                                 WriteCompletion completion);
  // End of relationship links and related records.

  /// For tests only: storing either outside tests is the broken invariant
  /// "Should only be used for testing". With a database set, every reference
  /// is taken from it.
  const Ref<FIRDatabase>& overridenDatabase() const { return overridenDatabase_; }
  void setOverridenDatabase(Ref<FIRDatabase> database);
  /// When set (whatever its value), create and save complete without
  /// waiting for the stored record.
  const std::optional<bool>& overridenImmediateValidateRecordChange() const {
    return overridenImmediateValidateRecordChange_;
  }
  void setOverridenImmediateValidateRecordChange(std::optional<bool> value);

 private:
  /// Asks the database what the plan says and delivers the records, ordered
  /// and limited on the device as the plan says; failures as
  /// getMultipleRecords'.
  std::optional<uint64_t> runMultipleRecords(const MultipleRecordsPlan& plan, Observation observation,
                                             MultipleRecordsCompletion completion);
  /// Reads `query` once or keeps observing it (the handle returned, and
  /// remembered until cancelled), handing each snapshot to `arrived`; a read
  /// the database refuses is logged under `operation` and reaches `arrived`
  /// once as its failure (errorOf).
  std::optional<uint64_t> observeRecords(const Ref<FIRDatabaseQuery>& query, Observation observation,
                                         std::string_view operation,
                                         std::function<void(const Result<Ref<FIRDataSnapshot>>&)> arrived);

  std::map<uint64_t, Ref<FIRDatabaseQuery>> activeObserverDatabaseHandles_;
  std::weak_ptr<VXApplication> application_;
  Ref<BackendImagesManager> backendImagesManager_;
  Ref<BackendOfflineHelper> backendOfflineHelper_;
  Ref<FIRDatabase> overridenDatabase_;
  std::optional<bool> overridenImmediateValidateRecordChange_;

  // Writing records: createNewRecord, saveRecord, updateRecordValues,
  // deleteRecord, and the wait for the stored record (validateRecordChange).
 public:
  /// The stored record, or why there is none.
  using RecordWriteCompletion = std::function<void(const RecordResult&)>;
  /// How long a create, save or update waits at most for the stored record
  /// to show its relationships.
  static constexpr double validateRecordChangeTimeout = 4.0;

  /// Stores a new record under a new key: its images first, then the record
  /// with its relationship links in one atomic update, then the wait. On
  /// success the record's "id" variable holds the new key. Offline: `offline`
  /// before the call returns.
  void createNewRecord(const Ref<VXBackendRecord>& record, RecordWriteCompletion completion);
  /// Writes the given variables of a stored record (with their images and
  /// links) and "updatedAt" in one atomic update that requires the record to
  /// exist, then waits for the stored record. "id" and "createdAt" are never
  /// written.
  void updateRecordValues(const Ref<VXBackendRecordReference>& recordRef,
                          const std::vector<Ref<VXVariable>>& updatedVariables, RecordWriteCompletion completion);
  /// Writes every field and link of a record that has its key, in one
  /// atomic update, then waits for the stored record.
  void saveRecord(const Ref<VXBackendRecord>& record, WriteCompletion completion);
  /// Removes the stored record; its links and images stay.
  void deleteRecord(const Ref<VXBackendRecordReference>& recordRef, WriteCompletion completion);
  /// Watches the stored record until it shows the given relationship
  /// variables' values, linked back, or validateRecordChangeTimeout has
  /// passed (then it is read once); completes exactly once. `general` only
  /// when the stored record cannot be had.
  void validateRecordChange(const std::string& firebaseUniqueId, const std::string& backendModelUniqueId,
                            std::vector<Ref<VXVariable>> relationshipVariables, RecordWriteCompletion completion);

 private:
  struct ValidationWait;
  void finishValidation(const std::shared_ptr<ValidationWait>& wait, Ref<VXBackendRecord> record);
  /// Whether the stored record shows the awaited relationships; a failed
  /// "didSet " function of a field of the model it makes is kept in
  /// `failure`, the check being done all the same.
  bool storedRelationshipsMatch(const VXBackendRecord& stored, const ValidationWait& wait, FirstFailure& failure) const;
  void writeNewRecord(const Ref<VXBackendRecord>& record, const Ref<FIRDatabaseReference>& child,
                      const std::string& key, RecordWriteCompletion completion);
  /// The failure logged when a write's relationship links cannot be made.
  static constexpr const char* kLinksNotMade = "the relationship links of the record cannot be made";
  static std::string describeImagesError(BackendImagesManager::DatabaseError error);
  static std::string describeWriteError(const Ref<NSError>& error);
  /// What a failed database operation answers: offline when the database's
  /// server could not be reached, else general.
  static DatabaseError errorOf(const Ref<NSError>& error);
  /// Calls the completion with the failure on the main loop's next turn.
  static void completeLater(RecordWriteCompletion completion, DatabaseError error);
  void writeUpdatedValues(const Ref<VXBackendRecordReference>& recordRef,
                          const std::vector<Ref<VXVariable>>& updatedVariables, RecordWriteCompletion completion);
  /// Uploads the pictures of the updated image fields; then runs `next`.
  void uploadUpdatedImages(const Ref<VXBackendRecordReference>& recordRef,
                           const std::vector<Ref<VXVariable>>& updatedVariables,
                           BackendImagesManager::CompletionBlock next);
  /// The ends of the wait are settled under this lock.
  std::recursive_mutex validationLock_;
};
