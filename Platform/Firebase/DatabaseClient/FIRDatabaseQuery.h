#pragma once
// A query at a location: each query method answers a new query with one
// more condition. A combination the database cannot answer (two orders, two
// start bounds, a limit from both ends, a key bound that is not text, ...)
// is refused with NSInvalidArgumentException, as a programming error.
//
// Listeners get their blocks on the main loop; the handle they answer ends
// them with removeObserverWithHandle:.
//
// Runtime: "FIRDatabaseQuery" (queryOrderedByChild:, queryOrderedByKey,
// queryOrderedByValue, queryStartingAtValue:[childKey:],
// queryEndingAtValue:[childKey:], queryEqualToValue:[childKey:],
// queryLimitedToFirst:, queryLimitedToLast:, observeEventType:withBlock:
// [withCancelBlock:], observeEventType:andPreviousSiblingKeyWithBlock:
// [withCancelBlock:], observeSingleEventOfType:withBlock:[withCancelBlock:],
// removeObserverWithHandle:, removeAllObservers, ref).
#include <functional>
#include <optional>
#include <string>

#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRDatabase;
class FIRDatabaseReference;
class FIRDataSnapshot;
class NSError;

class FIRDatabaseQuery : public NSObject {
  VX_OBJECT(FIRDatabaseQuery, NSObject)
 public:
  using SnapshotBlock = std::function<void(Ref<FIRDataSnapshot>)>;
  using SiblingBlock = std::function<void(Ref<FIRDataSnapshot>, std::optional<std::string>)>;
  using CancelBlock = std::function<void(Ref<NSError>)>;

  Ref<FIRDatabaseQuery> queryOrderedByChild(const std::string& path) const;
  Ref<FIRDatabaseQuery> queryOrderedByKey() const;
  Ref<FIRDatabaseQuery> queryOrderedByValue() const;
  Ref<FIRDatabaseQuery> queryStartingAtValue(const id& value, const std::optional<std::string>& childKey) const;
  Ref<FIRDatabaseQuery> queryEndingAtValue(const id& value, const std::optional<std::string>& childKey) const;
  Ref<FIRDatabaseQuery> queryEqualToValue(const id& value, const std::optional<std::string>& childKey) const;
  Ref<FIRDatabaseQuery> queryLimitedToFirst(NSUInteger limit) const;
  Ref<FIRDatabaseQuery> queryLimitedToLast(NSUInteger limit) const;

  /// Events of `eventType` (FIRDataEventType's raw value) until removed.
  NSUInteger observeEventType(NSInteger eventType, SiblingBlock block, CancelBlock cancel);
  /// The first event of `eventType`, then nothing.
  void observeSingleEventOfType(NSInteger eventType, SiblingBlock block, CancelBlock cancel);
  void removeObserverWithHandle(NSUInteger handle);
  void removeAllObservers();

  Ref<FIRDatabaseReference> ref() const;
  const Ref<FIRDatabase>& database() const { return database_; }
  const DatabasePath& path() const { return path_; }
  const DatabaseQuery& query() const { return query_; }

  static void declareRuntimeFace(objc::ClassDeclaration<FIRDatabaseQuery>& d);

 protected:
  void setLocation(Ref<FIRDatabase> database, DatabasePath path);

  Ref<FIRDatabase> database_;
  DatabasePath path_;
  DatabaseQuery query_;

 private:
  Ref<FIRDatabaseQuery> copyWith(const std::function<void(FIRDatabaseQuery&)>& change) const;
  DatabaseQuery::Bound bound(const id& value, const std::optional<std::string>& childKey, const char* method) const;
  bool ordered_ = false;
};
