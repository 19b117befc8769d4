/*
 * Builds database queries as immutable values and attaches listeners to them. Each query builder
 * checks the call against what is already set, then returns a fresh copy through copyWith with one
 * more part of the DatabaseQuery filled in, so the receiver never changes. The observe methods
 * translate the runtime's integer event type, hand the path and query to the client's Database,
 * and wrap its snapshots and errors as FIRDataSnapshot and NSError for the caller's blocks. When
 * the database could not be opened, the cancel block is run later on the main run loop instead.
 */
#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"

#include <memory>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// Every argument error ends up as NSInvalidArgumentException, with a message that starts with the
// selector's name.
[[noreturn]] void refuse(const std::string& reason) { throw NSException(NSException::InvalidArgument, reason); }

std::optional<DatabaseEventType> eventTypeFrom(NSInteger raw) {
  // Accepts integers from 0 up to the integer of DatabaseEventType::Value; -1, or one past Value,
  // gives none and the callers throw.
  if (raw < 0 || raw > static_cast<NSInteger>(DatabaseEventType::Value)) return std::nullopt;
  return static_cast<DatabaseEventType>(raw);
}

}  // namespace

void FIRDatabaseQuery::setLocation(Ref<FIRDatabase> database, DatabasePath path) {
  database_ = std::move(database);
  path_ = std::move(path);
}

// The ordered_ flag is copied too, so the rule of ordering only once holds across every later
// builder call.
Ref<FIRDatabaseQuery> FIRDatabaseQuery::copyWith(const std::function<void(FIRDatabaseQuery&)>& change) const {
  auto query = std::make_shared<FIRDatabaseQuery>();
  query->database_ = database_;
  query->path_ = path_;
  query->query_ = query_;
  query->ordered_ = ordered_;
  change(*query);
  return query;
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryOrderedByChild(const std::string& path) const {
  // ordered_ rather than query_.order is tested, so any second ordering call is refused, whichever
  // order the first one chose.
  if (ordered_) refuse("queryOrderedByChild: a query can only be ordered once");
  std::string error;
  auto child = DatabasePath::parse(path, &error);
  // The root and ".info" paths are refused; when the parser gave no message, one is built from the
  // path itself.
  if (!child || child->isRoot() || child->isInfo())
    refuse("queryOrderedByChild: " + (error.empty() ? "\"" + path + "\" is not a child path" : error));
  return copyWith([&](FIRDatabaseQuery& q) {
    q.ordered_ = true;
    q.query_.order = DatabaseQuery::Order::Child;
    q.query_.childPath = *child;
  });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryOrderedByKey() const {
  if (ordered_) refuse("queryOrderedByKey: a query can only be ordered once");
  // Bounds set before the key ordering must already be texts; bound() checks those set after it,
  // so either order of calls meets the same rule.
  if ((query_.start && query_.start->value.kind() != DatabaseValue::Kind::String) ||
      (query_.end && query_.end->value.kind() != DatabaseValue::Kind::String))
    refuse("queryOrderedByKey: the bounds of a query ordered by key must be texts");
  return copyWith([](FIRDatabaseQuery& q) {
    q.ordered_ = true;
    q.query_.order = DatabaseQuery::Order::Key;
  });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryOrderedByValue() const {
  if (ordered_) refuse("queryOrderedByValue: a query can only be ordered once");
  return copyWith([](FIRDatabaseQuery& q) {
    q.ordered_ = true;
    q.query_.order = DatabaseQuery::Order::Value;
  });
}

DatabaseQuery::Bound FIRDatabaseQuery::bound(const id& value, const std::optional<std::string>& childKey,
                                             const char* method) const {
  std::string error;
  auto converted = DatabaseObjects::toValue(value, 0, &error);
  if (!converted) refuse(std::string(method) + ": " + error);
  // Dictionaries and arrays are refused: a bound is a single scalar value.
  if (converted->isObject()) refuse(std::string(method) + ": a bound must be null, a boolean, a number or a text");
  // For a query ordered by key, a bound must be a text and may not name a child key.
  if (ordered_ && query_.order == DatabaseQuery::Order::Key) {
    if (converted->kind() != DatabaseValue::Kind::String)
      refuse(std::string(method) + ": the bounds of a query ordered by key must be texts");
    if (childKey) refuse(std::string(method) + ": a query ordered by key takes no child key");
  }
  if (childKey) {
    // The child key must be a valid database key; keyError gives the reason when it is not.
    if (auto problem = DatabasePath::keyError(*childKey)) refuse(std::string(method) + ": " + *problem);
  }
  return DatabaseQuery::Bound{std::move(*converted), childKey};
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryStartingAtValue(const id& value,
                                                             const std::optional<std::string>& childKey) const {
  // Each end can be set only once, and queryEqualToValue counts as setting both.
  if (query_.start) refuse("queryStartingAtValue: the start was already set");
  auto b = bound(value, childKey, "queryStartingAtValue:");
  return copyWith([&](FIRDatabaseQuery& q) { q.query_.start = b; });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryEndingAtValue(const id& value,
                                                           const std::optional<std::string>& childKey) const {
  if (query_.end) refuse("queryEndingAtValue: the end was already set");
  auto b = bound(value, childKey, "queryEndingAtValue:");
  return copyWith([&](FIRDatabaseQuery& q) { q.query_.end = b; });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryEqualToValue(const id& value,
                                                          const std::optional<std::string>& childKey) const {
  if (query_.start || query_.end) refuse("queryEqualToValue: a start or an end was already set");
  auto b = bound(value, childKey, "queryEqualToValue:");
  // Equal-to is a start and an end at the same bound, so after it neither queryStartingAtValue nor
  // queryEndingAtValue is accepted.
  return copyWith([&](FIRDatabaseQuery& q) { q.query_.start = q.query_.end = b; });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryLimitedToFirst(NSUInteger limit) const {
  // Only one limit of either kind is allowed, and 0 is refused, so a set limit is at least 1.
  if (query_.limitToFirst || query_.limitToLast) refuse("queryLimitedToFirst: the limit was already set");
  if (limit == 0) refuse("queryLimitedToFirst: the limit must be more than 0");
  return copyWith([&](FIRDatabaseQuery& q) { q.query_.limitToFirst = limit; });
}

Ref<FIRDatabaseQuery> FIRDatabaseQuery::queryLimitedToLast(NSUInteger limit) const {
  if (query_.limitToFirst || query_.limitToLast) refuse("queryLimitedToLast: the limit was already set");
  if (limit == 0) refuse("queryLimitedToLast: the limit must be more than 0");
  return copyWith([&](FIRDatabaseQuery& q) { q.query_.limitToLast = limit; });
}

NSUInteger FIRDatabaseQuery::observeEventType(NSInteger eventType, SiblingBlock block, CancelBlock cancel) {
  auto type = eventTypeFrom(eventType);
  if (!type) refuse("observeEventType: unknown event type " + std::to_string(eventType));
  auto store = database_->store();
  // Without a store the cancel block is posted to the main run loop, so it runs after this call
  // returns, and the handle given back is 0.
  if (!store) {
    DatabaseError error{DatabaseError::Unavailable, database_->unavailableReason()};
    RunLoop::main().post([cancel, error] {
      if (cancel) cancel(FIRDatabase::errorFor(error));
    });
    return 0;
  }
  Ref<FIRDatabase> database = database_;
  // The store's handle is returned as the runtime's handle; removeObserverWithHandle passes it
  // back to the store.
  return static_cast<NSUInteger>(store->observe(
      path_, query_, *type,
      [database, block](const DatabaseEvent& event) {
        if (block) block(FIRDataSnapshot::make(database, event.snapshot), event.previousKey);
      },
      [cancel](const DatabaseError& error) {
        if (cancel) cancel(FIRDatabase::errorFor(error));
      }));
}

void FIRDatabaseQuery::observeSingleEventOfType(NSInteger eventType, SiblingBlock block, CancelBlock cancel) {
  auto type = eventTypeFrom(eventType);
  if (!type) refuse("observeSingleEventOfType: unknown event type " + std::to_string(eventType));
  auto store = database_->store();
  if (!store) {
    // Without a store this takes the listener path: the cancel block is posted, and nothing else
    // happens.
    observeEventType(eventType, std::move(block), std::move(cancel));
    return;
  }
  Ref<FIRDatabase> database = database_;
  // A value event is read once instead of being listened for, and the block's sibling key is none.
  if (*type == DatabaseEventType::Value) {
    // One read of what the query selects now (the hosted service's REST
    // read, not a stream).
    store->getValue(
        path_, query_,
        [database, block](const DatabaseSnapshot& snapshot) {
          if (block) block(FIRDataSnapshot::make(database, snapshot), std::nullopt);
        },
        [cancel](const DatabaseError& error) {
          if (cancel) cancel(FIRDatabase::errorFor(error));
        });
    return;
  }
  // The listener ends itself at its first event.
  auto handle = std::make_shared<Database::Handle>(0);
  // The closures keep only a weak reference to the Database; once it is gone, the removal is
  // skipped and the block still runs.
  std::weak_ptr<Database> weak = store;
  *handle = store->observe(
      path_, query_, *type,
      [weak, handle, database, block](const DatabaseEvent& event) {
        // The listener is removed before the caller's block runs, whether an event or a
        // cancellation ends it.
        if (auto open = weak.lock()) open->removeObserver(*handle);
        if (block) block(FIRDataSnapshot::make(database, event.snapshot), event.previousKey);
      },
      [weak, handle, cancel](const DatabaseError& error) {
        if (auto open = weak.lock()) open->removeObserver(*handle);
        if (cancel) cancel(FIRDatabase::errorFor(error));
      });
}

void FIRDatabaseQuery::removeObserverWithHandle(NSUInteger handle) {
  // With no store nothing was registered, so the call does nothing; this includes the 0 handed out
  // by a store-less observe.
  if (auto store = database_->store()) store->removeObserver(handle);
}

void FIRDatabaseQuery::removeAllObservers() {
  // The store call takes no path or query, so nothing here limits it to this query's listeners.
  if (auto store = database_->store()) store->removeAllObservers();
}

Ref<FIRDatabaseReference> FIRDatabaseQuery::ref() const { return FIRDatabaseReference::make(database_, path_); }

void FIRDatabaseQuery::declareRuntimeFace(objc::ClassDeclaration<FIRDatabaseQuery>& d) {
  using Q = FIRDatabaseQuery;
  using Snapshot = std::function<void(Ref<FIRDataSnapshot>)>;
  using Sibling = std::function<void(Ref<FIRDataSnapshot>, std::optional<std::string>)>;
  using Cancel = std::function<void(Ref<NSError>)>;
  d.method("queryOrderedByChild:", &Q::queryOrderedByChild);
  d.method("queryOrderedByKey", &Q::queryOrderedByKey);
  d.method("queryOrderedByValue", &Q::queryOrderedByValue);
  // The selectors without childKey forward none as the child key.
  d.method(
      "queryStartingAtValue:", +[](Q* q, id value) { return q->queryStartingAtValue(value, std::nullopt); });
  d.method("queryStartingAtValue:childKey:", &Q::queryStartingAtValue);
  d.method(
      "queryEndingAtValue:", +[](Q* q, id value) { return q->queryEndingAtValue(value, std::nullopt); });
  d.method("queryEndingAtValue:childKey:", &Q::queryEndingAtValue);
  d.method(
      "queryEqualToValue:", +[](Q* q, id value) { return q->queryEqualToValue(value, std::nullopt); });
  d.method("queryEqualToValue:childKey:", &Q::queryEqualToValue);
  d.method("queryLimitedToFirst:", &Q::queryLimitedToFirst);
  d.method("queryLimitedToLast:", &Q::queryLimitedToLast);
  // The block-only forms drop the previous sibling key and pass no cancel block.
  d.method(
      "observeEventType:withBlock:", +[](Q* q, NSInteger type, Snapshot block) -> NSUInteger {
        return q->observeEventType(
            type,
            [block](Ref<FIRDataSnapshot> s, std::optional<std::string>) {
              if (block) block(std::move(s));
            },
            nullptr);
      });
  d.method(
      "observeEventType:withBlock:withCancelBlock:",
      +[](Q* q, NSInteger type, Snapshot block, Cancel cancel) -> NSUInteger {
        return q->observeEventType(
            type,
            [block](Ref<FIRDataSnapshot> s, std::optional<std::string>) {
              if (block) block(std::move(s));
            },
            std::move(cancel));
      });
  d.method(
      "observeEventType:andPreviousSiblingKeyWithBlock:", +[](Q* q, NSInteger type, Sibling block) -> NSUInteger {
        return q->observeEventType(type, std::move(block), nullptr);
      });
  d.method(
      "observeEventType:andPreviousSiblingKeyWithBlock:withCancelBlock:",
      +[](Q* q, NSInteger type, Sibling block, Cancel cancel) -> NSUInteger {
        return q->observeEventType(type, std::move(block), std::move(cancel));
      });
  // The one-shot forms wrap the block in the same way, dropping the sibling key.
  d.method(
      "observeSingleEventOfType:withBlock:", +[](Q* q, NSInteger type, Snapshot block) {
        q->observeSingleEventOfType(
            type,
            [block](Ref<FIRDataSnapshot> s, std::optional<std::string>) {
              if (block) block(std::move(s));
            },
            nullptr);
      });
  d.method(
      "observeSingleEventOfType:withBlock:withCancelBlock:", +[](Q* q, NSInteger type, Snapshot block, Cancel cancel) {
        q->observeSingleEventOfType(
            type,
            [block](Ref<FIRDataSnapshot> s, std::optional<std::string>) {
              if (block) block(std::move(s));
            },
            std::move(cancel));
      });
  // The sibling form is passed straight through, with no cancel block.
  d.method(
      "observeSingleEventOfType:andPreviousSiblingKeyWithBlock:",
      +[](Q* q, NSInteger type, Sibling block) { q->observeSingleEventOfType(type, std::move(block), nullptr); });
  d.method("removeObserverWithHandle:", &Q::removeObserverWithHandle);
  d.method("removeAllObservers", &Q::removeAllObservers);
  d.method("ref", &Q::ref);
}
