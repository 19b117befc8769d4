/*
 * Validates and runs reads, writes and listeners for one project against either the embedded store
 * or a backend made by openWith. Writes are checked for shape, depth, size and rules before they
 * reach the backend. Operations that cannot be sent yet wait in a queue that setReachable drains
 * in order. Listeners on the same path and query share one Window, which is watched once. The
 * backend reports each new window value with a sequence number, and setWindowValue diffs it into
 * child and value events. The .info branch is answered locally from the connection state. Refused
 * or invalid requests are answered by posting to the main run loop, never inside the call.
 */
#include "Platform/Firebase/Database/Database.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/FirstFailure.h"

namespace {

// Wraps a message as an InvalidData error in the result type that checks return; an empty result
// means the value passed.
DatabaseResult invalid(std::string message) { return DatabaseError{DatabaseError::InvalidData, std::move(message)}; }

DatabaseError permissionDenied() {
  return DatabaseError{DatabaseError::PermissionDenied, Database::PermissionDeniedMessage};
}

/// A rules file larger than this is not read (and refuses all).
constexpr uint64_t MaxRulesBytes = uint64_t{1} << 20;

// Walks the value depth first and returns the first problem found: a non-finite number or an
// invalid key, naming the path where it sits. `serverValues` is true only for backends that are
// not embedded, so only there does the server-timestamp placeholder pass as a leaf without being
// checked further.
DatabaseResult checkValue(const DatabaseValue& value, const DatabasePath& at, bool serverValues) {
  // The server fills in its time; the placeholder is a leaf.
  if (serverValues && DatabaseObjects::isServerTimestamp(value)) return std::nullopt;
  switch (value.kind()) {
    case DatabaseValue::Kind::Number:
      if (!std::isfinite(value.numberValue()))
        return invalid("Invalid value at " + at.toString() + ": numbers must be finite (not NaN or infinite)");
      break;
    case DatabaseValue::Kind::Object:
      for (const auto& [key, child] : value.children()) {
        if (auto problem = DatabasePath::keyError(key))
          return invalid("Invalid key \"" + key + "\" at " + at.toString() + ": " + *problem);
        if (auto error = checkValue(child, at.child(key), serverValues)) return error;
      }
      break;
    default: break;
  }
  return std::nullopt;
}

// The names shown by listeners(). A value outside the enumeration gives an empty name.
const char* eventName(DatabaseEventType type) {
  switch (type) {
    case DatabaseEventType::ChildAdded: return "childAdded";
    case DatabaseEventType::ChildRemoved: return "childRemoved";
    case DatabaseEventType::ChildChanged: return "childChanged";
    case DatabaseEventType::ChildMoved: return "childMoved";
    case DatabaseEventType::Value: return "value";
  }
  return "";
}

/// Whether a listener among these gets child events.
bool anyChildListener(const std::vector<std::pair<Database::Handle, DatabaseEventType>>& listeners) {
  return std::any_of(listeners.begin(), listeners.end(),
                     [](const auto& entry) { return entry.second != DatabaseEventType::Value; });
}

}  // namespace

// For example, "my-app-1" passes, while "My_App", an empty id and a 64-character id all fail. Only
// lowercase ASCII letters, digits and '-' are allowed.
bool Database::isValidProjectId(std::string_view projectId) {
  if (projectId.empty() || projectId.size() > 63) return false;
  return std::all_of(projectId.begin(), projectId.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Starts from the reachability known at construction. Later changes come through
// startObservingReachability or checkReachability.
Database::Database(std::string projectId)
    : projectId_(std::move(projectId)), reachable_(NetworkReachability::isReachable()) {}

Database::~Database() {
  backend_.reset();  // its threads and requests finish first
  if (reachabilityObserver_) NSNotificationCenter::defaultCenter()->removeObserver(reachabilityObserver_);
}

// The embedded store is dropped here, but the database still shares ownership with it (see the
// aliasing pointer below), so the store stays alive.
std::shared_ptr<Database> Database::open(const std::string& backendDir, const std::string& projectId,
                                         std::string* error) {
  auto store = openEmbedded(backendDir, projectId, error);
  return store ? store->database() : nullptr;
}

std::shared_ptr<EmbeddedDatabase> Database::openEmbedded(const std::string& backendDir, const std::string& projectId,
                                                         std::string* error) {
  auto fail = [&](std::string message) -> std::shared_ptr<EmbeddedDatabase> {
    if (error) *error = std::move(message);
    return nullptr;
  };
  // The project id becomes a folder name, so only ids that isValidProjectId accepts are used.
  if (!isValidProjectId(projectId))
    return fail("the project id \"" + projectId + "\" is not 1 to 63 of a-z, 0-9 and '-'");
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(backendDir) / projectId;
  // The backend folder may be missing and is made along the way. The project folder is made with
  // mode 0700; an existing one is accepted and set to 0700 anyway.
  fs::create_directories(backendDir, ec);
  if (ec) return fail("cannot make the backend folder " + backendDir + ": " + ec.message());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail("cannot make the project folder " + folder.string() + ": " +
                std::error_code(errno, std::generic_category()).message());
  ::chmod(folder.c_str(), 0700);
  std::string file = (folder / FileName).string();
  std::shared_ptr<Database> database(new Database(projectId));
  // Rules are read once at open. A missing file allows all and a broken one refuses all (see
  // loadRules).
  database->rules_ = loadRules(folder.string(), projectId);
  try {
    // The engine reports its updates through backendEvents, which holds the database only weakly.
    // `engine_` is a non-owning view of the engine that `backend_` owns. The reader is a second
    // connection to the same file, used by getValue's fast path.
    auto engine = std::make_unique<EmbeddedDatabase>(file, database->backendEvents().updated);
    engine->owner_ = database.get();
    database->engine_ = engine.get();
    database->backend_ = std::move(engine);
    database->reader_ = std::make_unique<DatabaseStore>(file);
  } catch (const std::exception& failure) { return fail(failure.what()); }
  database->startObservingReachability();
  // Shares the database's ownership: the store lives as long as it.
  return std::shared_ptr<EmbeddedDatabase>(database, database->engine_);
}

// Unlike openEmbedded, this sets no rules file, no reader and no embedded engine: getValue always
// goes through the backend, and the rules are whatever `rules_` starts as. A maker that throws or
// returns null fails the open with a reason.
std::shared_ptr<Database> Database::openWith(const std::string& projectId, const BackendMaker& makeBackend,
                                             std::string* error) {
  std::shared_ptr<Database> database(new Database(projectId));
  try {
    database->backend_ = makeBackend(database->backendEvents());
  } catch (const std::exception& failure) {
    if (error) *error = failure.what();
    return nullptr;
  }
  if (!database->backend_) {
    if (error) *error = "the database's backend could not be made";
    return nullptr;
  }
  database->backendConnected_ = database->backend_->isConnected();
  database->startObservingReachability();
  return database;
}

// Each event locks a weak pointer, so events arriving after the database is gone are dropped
// instead of touching freed state.
DatabaseBackend::Events Database::backendEvents() {
  std::weak_ptr<Database> weak = weak_from_this();
  DatabaseBackend::Events events;
  events.updated = [weak](uint64_t watch, int64_t sequence, DatabaseValue value) {
    if (auto self = weak.lock()) self->windowUpdated(watch, sequence, value);
  };
  events.cancelled = [weak](uint64_t watch, DatabaseError error) {
    if (auto self = weak.lock()) self->watchCancelled(watch, error);
  };
  events.connectionChanged = [weak](bool connected) {
    if (auto self = weak.lock()) self->backendConnectionChanged(connected);
  };
  return events;
}

void Database::startObservingReachability() {
  std::weak_ptr<Database> weak = weak_from_this();
  // The network's changes of its own are told on the main loop; an answer
  // forced by the host or a test is read at the next operation or settle.
  reachabilityObserver_ = NSNotificationCenter::defaultCenter()->addObserverForName(
      ReachabilityChangedNotification, nullptr, [weak](const Ref<NSNotification>&) {
        if (auto self = weak.lock()) self->checkReachability();
      });
}

// An error while checking for the file counts as present, so the read below fails and the rules
// refuse everything.
DatabaseRules Database::loadRules(const std::string& folder, const std::string& projectId) {
  const std::string file = folder + "/" + DatabaseRules::FileName;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec) {
    std::fprintf(stderr, "Backend \"%s\": no rules file (%s): every read and write is allowed\n", projectId.c_str(),
                 file.c_str());
    return DatabaseRules::allowAll();
  }
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "Backend \"%s\": the rules file %s cannot be used: %s; every read and write is refused\n",
                 projectId.c_str(), file.c_str(), why.c_str());
    return DatabaseRules::refuseAll();
  };
  // A named pipe or a device is refused without being opened: opening a
  // pipe would wait for a writer, and the database would never open.
  std::string why;
  const std::optional<std::string> text = OutsideFile::contents(file, MaxRulesBytes, why);
  if (!text) return refuse(why);
  std::string error;
  auto rules = DatabaseRules::parse(*text, &error);
  if (!rules) return refuse(error);
  return *rules;
}

// Reads under .info are never checked against the rules. A refusal is told to `cancel`
// asynchronously, on the main loop, and true tells the caller to stop.
bool Database::refuseRead(const DatabasePath& path, const CancelCallback& cancel) const {
  if (path.isInfo() || rules_.canRead(path, auth_)) return false;
  RunLoop::main().post([cancel] {
    if (cancel) cancel(permissionDenied());
  });
  return true;
}

// Checks run from cheap to costly: the read-only .info branch, the combined depth of path and
// value, each number and key, and last the JSON size of the whole value.
DatabaseResult Database::checkWrite(const DatabasePath& path, const DatabaseValue& value, bool serverValues) {
  if (path.isInfo()) return invalid("Cannot write to " + path.toString() + ": the .info branch is read-only");
  if (path.depth() + value.depth() > DatabasePath::MaxDepth)
    return invalid("Invalid write at " + path.toString() + ": deeper than " + std::to_string(DatabasePath::MaxDepth) +
                   " levels");
  if (auto error = checkValue(value, path, serverValues)) return error;
  if (value.jsonSize() > MaxWriteBytes) return invalid("Invalid write at " + path.toString() + ": larger than 16 MB");
  return std::nullopt;
}

// Runs the operation at once when canSend allows it. Otherwise it is queued in order and run by
// setReachable. Queued writes are counted in `waitingWrites_`, so pendingWrites includes writes
// that have not yet reached the backend.
void Database::whenConnected(std::function<void()> operation, bool isWrite) {
  if (canSend()) {
    operation();
    return;
  }
  if (isWrite) {
    ++waitingWrites_;
    waiting_.push_back([this, operation = std::move(operation)] {
      --waitingWrites_;
      operation();
    });
  } else {
    waiting_.push_back(std::move(operation));
  }
}

// Called at the start of each operation so that a reachability answer forced outside the
// notification is picked up before the operation decides whether to queue.
void Database::checkReachability() { setReachable(NetworkReachability::isReachable()); }

// A failed check or a rules refusal completes asynchronously with the error, and nothing is
// queued.
void Database::set(const DatabasePath& path, DatabaseValue value, Completion completion) {
  checkReachability();
  DatabaseResult error = checkWrite(path, value, !isEmbedded());
  if (!error && !rules_.canWrite(path, auth_)) error = permissionDenied();
  if (error) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
    return;
  }
  std::weak_ptr<Database> weak = weak_from_this();
  whenConnected(
      [weak, path, value = std::move(value), completion = std::move(completion)]() mutable {
        // The database may be gone by the time a queued write runs; the write is then dropped and
        // its completion never called.
        if (auto self = weak.lock()) self->backend_->write({{path, std::move(value)}}, std::move(completion));
      },
      true);
}

// The update paths are relative to `path`. The whole update is refused if any path is the root, if
// two paths overlap, if any single write fails checkWrite or the rules, or if the values together
// exceed MaxWriteBytes. An empty update completes at once with no error and sends nothing.
void Database::update(const DatabasePath& path, Updates updates, Completion completion,
                      std::optional<DatabasePath> requiredPath) {
  checkReachability();
  DatabaseResult error;
  std::sort(updates.begin(), updates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t bytes = 0;
  DatabaseBackend::Write write;
  for (size_t i = 0; i < updates.size() && !error; ++i) {
    if (updates[i].first.isRoot()) {
      error = invalid("Invalid update at " + path.toString() + ": a path to update must not be empty");
      break;
    }
    // Sorted, a path that contains others comes right before them.
    if (i > 0 && updates[i - 1].first.contains(updates[i].first)) {
      error = invalid("Invalid update at " + path.toString() + ": the paths " + updates[i - 1].first.toString() +
                      " and " + updates[i].first.toString() + " overlap");
      break;
    }
    DatabasePath full = path.child(updates[i].first);
    error = checkWrite(full, updates[i].second, !isEmbedded());
    if (!error && !rules_.canWrite(full, auth_)) error = permissionDenied();
    // The total counts only the values, not the paths, against the same limit checkWrite applies
    // to each value.
    bytes += updates[i].second.jsonSize();
    write.emplace_back(std::move(full), std::move(updates[i].second));
  }
  if (!error && bytes > MaxWriteBytes) error = invalid("Invalid update at " + path.toString() + ": larger than 16 MB");
  if (error || write.empty()) {
    RunLoop::main().post([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
    return;
  }
  std::weak_ptr<Database> weak = weak_from_this();
  whenConnected(
      [weak, write = std::move(write), completion = std::move(completion),
       requiredPath = std::move(requiredPath)]() mutable {
        // `requiredPath` goes to the backend unchanged; what it does there is the backend's
        // business.
        if (auto self = weak.lock())
          self->backend_->write(std::move(write), std::move(completion), std::move(requiredPath));
      },
      true);
}

void Database::getValue(const DatabasePath& path, const DatabaseQuery& query, SnapshotCallback callback,
                        CancelCallback cancel) {
  checkReachability();
  // The .info branch is built locally from the connection state and trimmed by the query. It is
  // never checked against the rules.
  if (path.isInfo()) {
    RunLoop::main().post(
        [callback = std::move(callback), snapshot = DatabaseSnapshot{path, query.window(infoValue(path)), query}] {
          callback(snapshot);
        });
    return;
  }
  if (refuseRead(path, cancel)) return;
  // With no write on its way, what is committed is all there is: a read
  // that needs no new order index is answered from the main thread's own
  // connection, without a turn of the store's thread (still on the main
  // loop, never inside the call).
  if (reader_ && canSend() && engine_->pendingWrites() == 0) {
    std::optional<DatabaseValue> value;
    try {
      // Null means the read needs an order index the store does not have yet, so it falls through
      // to the backend read below. A failure of the fast read cancels the request with ReadFailed
      // instead.
      value = reader_->readWindowIfIndexed(path, query);
    } catch (const std::exception& failure) {
      noteQuery(path, query);
      RunLoop::main().post(
          [cancel = std::move(cancel), error = DatabaseError{DatabaseError::ReadFailed, failure.what()}] {
            if (cancel) cancel(error);
          });
      return;
    }
    if (value) {
      noteQuery(path, query);
      RunLoop::main().post([callback = std::move(callback),
                            snapshot = DatabaseSnapshot{path, std::move(*value), query}] { callback(snapshot); });
      return;
    }
  }
  std::weak_ptr<Database> weak = weak_from_this();
  whenConnected(
      [weak, path, query, callback = std::move(callback), cancel = std::move(cancel)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        self->noteQuery(path, query);
        // The backend's reply is passed straight to the callbacks: an error goes to `cancel` (when
        // given), and anything else becomes a snapshot.
        self->backend_->read(path, query,
                             [path, query, callback = std::move(callback), cancel = std::move(cancel)](
                                 DatabaseValue value, DatabaseResult error) {
                               if (error) {
                                 if (cancel) cancel(*error);
                                 return;
                               }
                               callback(DatabaseSnapshot{path, std::move(value), query});
                             });
      },
      false);
}

Database::Window* Database::findWindow(uint64_t windowId) {
  auto found = windows_.find(windowId);
  return found == windows_.end() ? nullptr : &found->second;
}

// Returns a handle in every case. The handle of a refused listener is in no map, so removeObserver
// ignores it.
Database::Handle Database::observe(const DatabasePath& path, const DatabaseQuery& query, DatabaseEventType type,
                                   EventCallback callback, CancelCallback cancel) {
  checkReachability();
  // A refused listener is cancelled and never registered.
  if (refuseRead(path, cancel)) return nextHandle_++;
  Window* window = nullptr;
  // A window is shared only by listeners with an equal path and an equal query. The scan is linear
  // in the number of windows.
  for (auto& [id, candidate] : windows_)
    if (candidate.path == path && candidate.query == query) window = &candidate;
  if (!window) {
    uint64_t id = nextWindow_++;
    // A new window starts with no value, sequence -1 (so the first update is always taken) and not
    // watched.
    window = &windows_.emplace(id, Window{id, path, query, std::nullopt, -1, {}, false}).first->second;
  }
  Handle handle = nextHandle_++;
  window->listeners.push_back(Listener{handle, type, std::move(callback), std::move(cancel)});
  windowOfHandle_[handle] = window->id;
  if (path.isInfo() && !window->value) window->value = query.window(infoValue(path));
  // A window that already has a value starts its new listener on a later turn of the main loop,
  // not inside observe. A window that has none waits for the backend's first update.
  if (window->value) {
    std::weak_ptr<Database> weak = weak_from_this();
    RunLoop::main().post([weak, id = window->id] {
      if (auto self = weak.lock()) self->startListeners(id);
    });
  } else if (!window->watching) {
    startWatching(*window);
  }
  return handle;
}

// The window id is also the backend's watch id. A window removed before the queued watch runs is
// never watched.
void Database::startWatching(Window& window) {
  window.watching = true;
  std::weak_ptr<Database> weak = weak_from_this();
  whenConnected(
      [weak, id = window.id, path = window.path, query = window.query] {
        auto self = weak.lock();
        if (!self || !self->findWindow(id)) return;
        self->noteQuery(path, query);
        self->backend_->watch(id, path, query);
      },
      false);
}

// The backend is unwatched and the window dropped only when its last listener leaves, and
// unwatched only if it was ever watched.
void Database::removeObserver(Handle handle) {
  auto found = windowOfHandle_.find(handle);
  if (found == windowOfHandle_.end()) return;
  uint64_t windowId = found->second;
  windowOfHandle_.erase(found);
  Window* window = findWindow(windowId);
  if (!window) return;
  std::erase_if(window->listeners, [handle](const Listener& listener) { return listener.handle == handle; });
  if (window->listeners.empty()) {
    if (window->watching) backend_->unwatch(windowId);
    windows_.erase(windowId);
  }
}

// Collects the handles first, because removeObserver erases entries from the map being walked.
void Database::removeAllObservers() {
  std::vector<Handle> handles;
  for (const auto& entry : windowOfHandle_) handles.push_back(entry.first);
  for (Handle handle : handles) removeObserver(handle);
}

void Database::windowUpdated(uint64_t windowId, int64_t sequence, const DatabaseValue& selected) {
  Window* window = findWindow(windowId);
  // An equal sequence is still applied; only a strictly older one is ignored.
  if (!window || sequence < window->sequence) return;  // gone, or older than what it shows
  window->sequence = sequence;
  setWindowValue(windowId, selected);
}

// Only listeners that were already started get the events; new ones are started at the end, with
// the new value as their initial state. The first value of a window produces no change events,
// since every listener then starts from it. An equal value only starts the listeners still
// waiting.
void Database::setWindowValue(uint64_t windowId, DatabaseValue value) {
  Window* window = findWindow(windowId);
  if (!window) return;
  std::vector<DatabaseEvent> events;
  // Taken before any callback runs, so listeners added during the callbacks get no change events
  // and are started instead.
  std::vector<std::pair<Handle, DatabaseEventType>> started;
  for (const auto& listener : window->listeners)
    if (listener.started) started.emplace_back(listener.handle, listener.type);
  if (window->value) {
    if (*window->value == value) {
      window->value = std::move(value);
      startListeners(windowId);
      return;
    }
    // Value listeners alone need no child events: a burst of changes to a
    // large window would otherwise copy each changed child for nobody.
    if (anyChildListener(started)) {
      events = changes(window->path, window->query, *window->value, value);
    } else {
      events.push_back({DatabaseEventType::Value, {window->path, value, window->query}, std::nullopt});
    }
  }
  window->value = std::move(value);
  // Every listener hears every event, and the new listeners start, whatever
  // a callback before them did (the app's code may run in it); the first
  // failure goes on after the last.
  FirstFailure failure;
  for (const auto& event : events)
    for (const auto& [handle, type] : started)
      if (type == event.type) failure.run([&] { deliver(windowId, handle, event); });
  failure.run([&] { startListeners(windowId); });
  failure.rethrow();
}

void Database::startListeners(uint64_t windowId) {
  Window* window = findWindow(windowId);
  if (!window || !window->value) return;
  std::vector<std::pair<Handle, DatabaseEventType>> starting;
  for (auto& listener : window->listeners) {
    if (listener.started) continue;
    listener.started = true;
    starting.emplace_back(listener.handle, listener.type);
  }
  if (starting.empty()) return;
  // Value listeners alone need no child events, whose copies of every
  // child cost as much as the value itself.
  std::vector<DatabaseEvent> events =
      initialEvents(window->path, window->query, *window->value, anyChildListener(starting));
  FirstFailure failure;
  for (const auto& [handle, type] : starting)
    for (const auto& event : events)
      if (event.type == type) failure.run([&] { deliver(windowId, handle, event); });
  failure.rethrow();
}

// Looks the window and the listener up again for each event, because an earlier callback may have
// removed either. Deliveries are counted even when the listener has no callback.
void Database::deliver(uint64_t windowId, Handle handle, const DatabaseEvent& event) {
  Window* window = findWindow(windowId);
  if (!window) return;
  for (auto& listener : window->listeners) {
    if (listener.handle != handle) continue;
    ++listener.deliveries;
    EventCallback callback = listener.callback;  // the callback may remove its listener
    if (callback) callback(event);
    return;
  }
}

// Child events come in query order, each with the key before it (none for the first), followed by
// one value event for the whole window.
std::vector<DatabaseEvent> Database::initialEvents(const DatabasePath& path, const DatabaseQuery& query,
                                                   const DatabaseValue& window, bool withChildren) {
  std::vector<DatabaseEvent> events;
  std::optional<std::string> previous;
  if (withChildren && window.isObject()) {
    for (auto& [key, child] : query.ordered(window)) {
      events.push_back({DatabaseEventType::ChildAdded, {path.child(key), child, DatabaseQuery()}, previous});
      previous = key;
    }
  }
  events.push_back({DatabaseEventType::Value, {path, window, query}, std::nullopt});
  return events;
}

// Event order: removals, then additions in new order, then moves, then changes, then one value
// event. For example, with old order a,b,c and new order b,a,c where only a's value changed: a's
// preceding key among children present both times goes from none to b, so a gets both a move and a
// change event, while b, whose value is the same, gets none. Each event's previous key is the
// child before it in the new order, counting added children.
std::vector<DatabaseEvent> Database::changes(const DatabasePath& path, const DatabaseQuery& query,
                                             const DatabaseValue& before, const DatabaseValue& after) {
  std::vector<DatabaseEvent> events;
  if (before == after) return events;
  using Children = std::vector<DatabaseValue::Child>;
  Children old = before.isObject() ? query.ordered(before) : Children();
  Children now = after.isObject() ? query.ordered(after) : Children();
  std::map<std::string, const DatabaseValue*> oldByKey, nowByKey;
  for (const auto& [key, value] : old) oldByKey[key] = &value;
  for (const auto& [key, value] : now) nowByKey[key] = &value;
  // A child moved when its value changed and the child before it among
  // those present both times is not the same any more.
  std::map<std::string, std::optional<std::string>> oldPrevious, nowPrevious;
  std::optional<std::string> previous;
  for (const auto& [key, value] : old)
    if (nowByKey.count(key)) {
      oldPrevious[key] = previous;
      previous = key;
    }
  previous.reset();
  for (const auto& [key, value] : now)
    if (oldByKey.count(key)) {
      nowPrevious[key] = previous;
      previous = key;
    }
  for (const auto& [key, value] : old)
    if (!nowByKey.count(key))
      events.push_back({DatabaseEventType::ChildRemoved, {path.child(key), value, DatabaseQuery()}, std::nullopt});
  std::vector<DatabaseEvent> moved, changed;
  previous.reset();
  for (const auto& [key, value] : now) {
    auto found = oldByKey.find(key);
    if (found == oldByKey.end()) {
      events.push_back({DatabaseEventType::ChildAdded, {path.child(key), value, DatabaseQuery()}, previous});
    } else if (!(*found->second == value)) {
      if (oldPrevious[key] != nowPrevious[key])
        moved.push_back({DatabaseEventType::ChildMoved, {path.child(key), value, DatabaseQuery()}, previous});
      changed.push_back({DatabaseEventType::ChildChanged, {path.child(key), value, DatabaseQuery()}, previous});
    }
    previous = key;
  }
  events.insert(events.end(), moved.begin(), moved.end());
  events.insert(events.end(), changed.begin(), changed.end());
  events.push_back({DatabaseEventType::Value, {path, after, query}, std::nullopt});
  return events;
}

// Connected only when the database can send and the backend last reported a connection.
bool Database::isConnected() const { return canSend() && backendConnected_; }

// A repeated report changes nothing. A real change updates every .info window so that their
// listeners hear the new connected value.
void Database::backendConnectionChanged(bool connected) {
  if (connected == backendConnected_) return;
  backendConnected_ = connected;
  refreshInfoWindows();
}

// The listeners are moved out and their window and handles erased before any cancel runs. A
// callback can therefore observe again and get a fresh window, and removing its old handle does
// nothing.
void Database::watchCancelled(uint64_t windowId, const DatabaseError& error) {
  Window* window = findWindow(windowId);
  if (!window) return;
  std::vector<Listener> listeners = std::move(window->listeners);
  windows_.erase(windowId);
  for (const auto& listener : listeners) windowOfHandle_.erase(listener.handle);
  FirstFailure failure;
  for (const auto& listener : listeners)
    if (listener.cancel) failure.run([&] { listener.cancel(error); });
  failure.rethrow();
}

// The first key is the .info branch itself, so ".info/connected" selects the boolean and ".info"
// the whole object.
DatabaseValue Database::infoValue(const DatabasePath& path) const {
  DatabaseValue info = DatabaseValue::object({{"connected", DatabaseValue::boolean(isConnected())}});
  std::vector<std::string> below(path.keys().begin() + 1, path.keys().end());
  return info.valueAt(below);
}

// The ids are gathered first, because callbacks in setWindowValue may add or remove windows.
void Database::refreshInfoWindows() {
  std::vector<uint64_t> ids;
  for (const auto& [id, window] : windows_)
    if (window.path.isInfo()) ids.push_back(id);
  FirstFailure failure;
  for (uint64_t id : ids) {
    Window* window = findWindow(id);
    if (window) failure.run([&] { setWindowValue(id, window->query.window(infoValue(window->path))); });
  }
  failure.rethrow();
}

// Acts only on a change. It refreshes .info first, then runs the queued operations in order while
// canSend holds; an operation that makes canSend false leaves the rest queued. A failure is
// rethrown only after all have run.
void Database::setReachable(bool reachable) {
  if (reachable == reachable_) return;
  reachable_ = reachable;
  FirstFailure failure;
  failure.run([&] { refreshInfoWindows(); });
  while (canSend() && !waiting_.empty()) {
    auto operation = std::move(waiting_.front());
    waiting_.pop_front();
    failure.run(operation);
  }
  failure.rethrow();
}

// Writes still waiting in the queue plus those the backend holds.
size_t Database::pendingWrites() const { return waitingWrites_ + (backend_ ? backend_->pendingWrites() : 0); }

std::vector<Database::ListenerInfo> Database::listeners() const {
  std::vector<ListenerInfo> infos;
  for (const auto& [id, window] : windows_) {
    ListenerInfo info{window.path.toString(), window.query.description(), {}, 0};
    for (const auto& listener : window.listeners) {
      info.events.push_back(eventName(listener.type));
      info.deliveries += listener.deliveries;
    }
    infos.push_back(std::move(info));
  }
  return infos;
}

void Database::noteQuery(const DatabasePath& path, const DatabaseQuery& query) {
  // Keeps only the last RecentQueryCount queries, dropping the oldest first.
  if (recentQueries_.size() == RecentQueryCount) recentQueries_.pop_front();
  recentQueries_.push_back({path, query});
}

// False when there is no backend; otherwise whatever the backend's own wait reports.
bool Database::waitUntilIdle() { return backend_ && backend_->waitUntilIdle(); }
