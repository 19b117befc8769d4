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
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Managers/BackendImagesManager.h"
#include "VXFCore/Models/VXObject/DisplayableError.h"

class BackendOfflineHelper;
class FIRDatabase;
class FIRDatabaseQuery;
class FIRDatabaseReference;
class VXApplication;
class VXBackendRecord;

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
  /// Success with a value, or the failure.
  template <class Value> struct Result {
    std::optional<Value> value;
    std::optional<DatabaseError> error;
    bool succeeded() const { return value.has_value(); }
  };
  using OneRecordCompletion = std::function<void(const Result<Ref<VXBackendRecord>>&)>;
  using MultipleRecordsCompletion = std::function<void(const Result<std::vector<Ref<VXBackendRecord>>>&)>;

  /// Reads data/<model>/<record>[/<nested keys>] once, or keeps observing
  /// it when `useContinuousObserver` (the completion then runs at each
  /// change). Offline completes with `offline` before returning; a record
  /// missing or undecodable gives `notFound`; a read the database refuses
  /// completes once with `general` and its observer is forgotten. Answers
  /// the observer's handle only for a continuous observer.
  virtual std::optional<uint64_t> getOneRecord(const std::string& backendModelUniqueId,
                                               const std::string& firebaseUniqueId,
                                               const std::optional<std::string>& nestedPath, bool useContinuousObserver,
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
      std::optional<NSUInteger> limitResults, bool useContinuousObserver, MultipleRecordsCompletion completion);
  /// Ends an observer of either read; a handle not known only logs.
  virtual void cancelObserverWithFirebaseDatabaseHandle(uint64_t handle);
  // --- end of reads ---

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
  std::map<uint64_t, Ref<FIRDatabaseQuery>> activeObserverDatabaseHandles_;
  std::weak_ptr<VXApplication> application_;
  Ref<BackendImagesManager> backendImagesManager_;
  Ref<BackendOfflineHelper> backendOfflineHelper_;
  Ref<FIRDatabase> overridenDatabase_;
  std::optional<bool> overridenImmediateValidateRecordChange_;
};
