/*
 * Registers the host's `backend` command and its "backend" dump section. backendCommand dispatches
 * on the first argument: get, set, update, delete and watch use the current application's database
 * through currentApp and currentDatabase; storage, users and call go to their own modules;
 * project-created posts the backend-app-created notification. Reads and writes wait through await,
 * which drains the database and worker and turns the main loop until an answer arrives or a limit
 * is hit, while watch returns after one turn and keeps printing. backendSection reports the
 * database's state alongside the records manager's observers.
 */
#include "VXFBackend/Host/BackendHostCommands.h"

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/UIKit/HeadlessHostCommand.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Host/BackendCallHostCommand.h"
#include "VXFBackend/Host/BackendPushHostCommands.h"
#include "VXFBackend/Host/BackendStorageHostCommand.h"
#include "VXFBackend/Host/BackendUsersHostCommands.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

// The error names the cause: no running application, or the apps manager's reason why that
// application has no backend app.
Ref<FIRApp> currentApp() {
  auto application = VXApplication::current();
  if (!application) throw std::runtime_error("no application is running");
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application);
  if (!app) throw std::runtime_error(BackendFirebaseAppsManager::missingAppReason(application));
  return app;
}

std::shared_ptr<Database> currentDatabase() {
  auto client = FIRDatabase::databaseForApp(currentApp());
  // A client exists even when its store cannot be used; a null store becomes an error carrying the
  // client's reason.
  if (!client->store()) throw std::runtime_error("the backend database cannot be used: " + client->unavailableReason());
  return client->store();
}

DatabasePath pathArgument(const std::string& text) {
  std::string error;
  auto path = DatabasePath::parse(text, &error);
  // Every command reports a bad path with the parser's own message.
  if (!path) throw std::runtime_error(error);
  return *path;
}

/// `objectOf`: the command that takes only an object, which refuses any
/// other kind (an array too, which the database would keep as an object
/// keyed by index).
DatabaseValue jsonArgument(const std::string& text, const char* objectOf = nullptr) {
  // Text that is not JSON is told as every JSON text is; the database's
  // own reading then refuses what it cannot keep (nesting too deep).
  Ref<NSError> jsonError;
  // The text is read twice: as generic JSON for the reading error and the object check, then by
  // DatabaseValue::fromJSON, which builds the stored value and refuses what the database cannot
  // keep.
  const id object =
      NSJSONSerialization::JSONObjectWithData(text, NSJSONSerialization::ReadingFragmentsAllowed, &jsonError);
  if (!object) throw std::runtime_error(NSJSONSerialization::readingErrorMessage(text, *jsonError));
  // Only update passes objectOf, so an array or a bare value given to update fails here, naming
  // its kind.
  if (objectOf && !cast<NSDictionary>(object))
    throw std::runtime_error(std::string(objectOf) + " takes an object of paths to values, not " +
                             NSJSONSerialization::kindName(object));
  std::string error;
  auto value = DatabaseValue::fromJSON(text, &error);
  if (!value) throw std::runtime_error(error);
  return *value;
}

/// A bound's value: JSON when it reads as JSON, else the text itself.
DatabaseValue boundValue(const std::string& text) {
  // For example startAt=5 bounds by the number 5, startAt="5" by the text 5, and startAt=abc,
  // which is not JSON, by the text abc; a JSON object is not used and falls back to its text.
  auto value = DatabaseValue::fromJSON(text);
  if (value && !value->isObject()) return *value;
  return DatabaseValue::string(text);
}

/// Runs the main loop and the database's thread (or, hosted, the fetches
/// to the server) until `done` holds. The loop goes a turn at a time: an
/// app whose work keeps posting work does not hold the command.
template <class Done> void await(Database& database, Done done) {
  // Busy turns are counted too, so once the 60 seconds pass, a wait that has already run more than
  // 1000 turns fails at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int turns = 0; !done(); ++turns) {
    // The database's thread and the shared worker are drained first, so results they post reach
    // the main loop before runTurn delivers them.
    database.waitUntilIdle();
    const bool fetched = Worker::shared().waitUntilIdle();
    RunLoop::main().runTurn();
    if (done()) break;
    // While the backend is busy and the deadline has not passed, the turn limit is skipped, so a
    // slow answer does not fail the command.
    if (database.backend().isBusy() && std::chrono::steady_clock::now() < deadline) {
      // An answer on its way from a transfer thread.
      if (!fetched) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // The limit applies only when the backend is idle or the deadline has passed.
    if (turns > 1000) throw std::runtime_error("the backend did not answer");
  }
}

void write(const std::function<void(Database&, Database::Completion)>& start, std::ostream& out) {
  auto database = currentDatabase();
  // A write made while not connected completes after this command: the
  // completion must not outlive what it writes to.
  auto result = std::make_shared<std::optional<DatabaseResult>>();
  // The completion holds the shared result rather than a stack value, so a write completing after
  // the command returns still stores into live memory.
  start(*database, [result](DatabaseResult r) { *result = r; });
  // Offline, the command answers pending at once and the write's outcome is never printed.
  if (!database->isConnected()) {
    out << "pending (not connected)\n" << std::flush;
    return;
  }
  await(*database, [&] { return result->has_value(); });
  // A DatabaseResult that tests true carries a failure, whose message becomes the command's error.
  if (**result) throw std::runtime_error((**result)->message);
  out << "ok\n" << std::flush;
}

DatabaseQuery queryArguments(const std::vector<std::string>& arguments, size_t from) {
  DatabaseQuery query;
  bool bounded = false, limited = false;
  for (size_t i = from; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only the first '=' splits, so equalTo=a=b bounds by the text a=b.
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) throw std::runtime_error("expected NAME=VALUE, not '" + argument + "'");
    const std::string name = argument.substr(0, equals), value = argument.substr(equals + 1);
    if (name == "orderBy") {
      // $key and $value choose those orders; any other value is read as a child path, and the root
      // path is refused.
      if (value == "$key") {
        query.order = DatabaseQuery::Order::Key;
      } else if (value == "$value") {
        query.order = DatabaseQuery::Order::Value;
      } else {
        query.order = DatabaseQuery::Order::Child;
        query.childPath = pathArgument(value);
        if (query.childPath.isRoot()) throw std::runtime_error("orderBy needs a child path");
      }
    } else if (name == "startAt" || name == "endAt" || name == "equalTo") {
      // The bound carries no key; equalTo sets start and end to the same bound, and a later part
      // replaces an earlier one.
      DatabaseQuery::Bound bound{boundValue(value), std::nullopt};
      if (name != "endAt") query.start = bound;
      if (name != "startAt") query.end = bound;
      bounded = true;
    } else if (name == "limitToFirst" || name == "limitToLast") {
      size_t limit = 0;
      try {
        // A count that does not parse stays 0 and fails below with the same message as an explicit
        // 0.
        limit = std::stoul(value);
      } catch (const std::exception&) {}
      // Only one limit is allowed, so limitToFirst=5 limitToLast=3 fails at the second part.
      if (limit == 0 || limited) throw std::runtime_error(name + " needs one count above 0");
      (name == "limitToFirst" ? query.limitToFirst : query.limitToLast) = limit;
      limited = true;
    } else {
      throw std::runtime_error("unknown query part '" + name + "'");
    }
  }
  (void)bounded;
  return query;
}

void backendCommand(const HeadlessHostCommand& command, std::ostream& out) {
  const auto& args = command.arguments;
  // The counts include the verb, so `backend get PATH` has two arguments.
  const auto usage = [&](size_t minimum, size_t maximum, const char* form) {
    if (args.size() < minimum || args.size() > maximum) throw std::runtime_error(std::string("usage: ") + form);
  };
  if (args.empty())
    throw std::runtime_error("usage: backend get|set|update|delete|watch|storage|users|call|project-created ...");
  const std::string& verb = args[0];
  if (verb == "get") {
    usage(2, 2, "backend get PATH");
    auto database = currentDatabase();
    // A read made while not connected answers after this command.
    struct Answer {
      std::optional<std::string> value, failure;
    };
    // As in write, the answer lives in shared memory, so callbacks firing after the command
    // returns still have a target.
    auto answer = std::make_shared<Answer>();
    database->getValue(
        pathArgument(args[1]), DatabaseQuery(),
        [answer](const DatabaseSnapshot& s) { answer->value = s.value.toJSON(); },
        [answer](const DatabaseError& error) { answer->failure = error.message; });
    // The read is started before the check; offline the command fails while the read stays queued.
    if (!database->isConnected()) throw std::runtime_error("not connected: the read waits for the network");
    await(*database, [&] { return answer->value || answer->failure; });
    if (answer->failure) throw std::runtime_error(*answer->failure);
    out << *answer->value << "\n" << std::flush;
  } else if (verb == "set") {
    if (args.size() < 3) throw std::runtime_error("usage: backend set PATH JSON");
    auto path = pathArgument(args[1]);
    auto value = jsonArgument(command.restAfter(2));
    write([&](Database& d, Database::Completion c) { d.set(path, value, std::move(c)); }, out);
  } else if (verb == "update") {
    if (args.size() < 3) throw std::runtime_error("usage: backend update PATH JSON");
    auto path = pathArgument(args[1]);
    auto value = jsonArgument(command.restAfter(2), "backend update");
    Database::Updates updates;
    // Each key of the object is parsed as a path, so one bad key fails the whole update before
    // anything is written.
    for (const auto& [key, child] : value.children()) updates.emplace_back(pathArgument(key), child);
    write([&](Database& d, Database::Completion c) { d.update(path, std::move(updates), std::move(c)); }, out);
  } else if (verb == "delete") {
    usage(2, 2, "backend delete PATH");
    auto path = pathArgument(args[1]);
    write([&](Database& d, Database::Completion c) { d.set(path, DatabaseValue(), std::move(c)); }, out);
  } else if (verb == "watch") {
    if (args.size() < 2) throw std::runtime_error("usage: backend watch PATH [orderBy=... startAt=... ...]");
    auto database = currentDatabase();
    auto path = pathArgument(args[1]);
    auto query = queryArguments(args, 2);
    std::ostream* stream = &out;  // the host's output, which lives as long as the run
    // A refusal (the rules) comes at once, on the main loop: the command
    // fails with it. A later cancel is said on standard error.
    struct Watch {
      bool started = false;
      std::optional<std::string> refusal;
    };
    auto watch = std::make_shared<Watch>();
    // Each value event prints the snapshot as one line of JSON, also after the command has
    // returned.
    database->observe(
        path, query, DatabaseEventType::Value,
        [stream](const DatabaseEvent& event) { *stream << event.snapshot.value.toJSON() << "\n"
                                                       << std::flush; },
        [watch, where = path.toString()](const DatabaseError& error) {
          if (!watch->started) watch->refusal = error.message;
          else std::cerr << "backend watch " << where << " cancelled: " << error.message << "\n";
        });
    // One turn lets an immediate refusal arrive while started is false, failing the command; a
    // cancel after that goes to standard error.
    RunLoop::main().runTurn();
    watch->started = true;
    if (watch->refusal) throw std::runtime_error("the watch of " + path.toString() + " is refused: " + *watch->refusal);
  } else if (verb == "storage") {
    BackendStorageHostCommand::run(args, out);
  } else if (verb == "users") {
    BackendUsersHostCommands::runUsers(args, out);
  } else if (verb == "call") {
    BackendCallHostCommand::run(command, out);
  } else if (verb == "project-created") {
    usage(1, 1, "backend project-created");
    auto application = VXApplication::current();
    if (!application) throw std::runtime_error("no application is running");
    // The notification carries the application's unique id under vxAppUniqueId, so listeners of
    // the backend-app-created notification run for this application.
    auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
        {NSString::stringWithUTF8String("vxAppUniqueId"), NSString::stringWithUTF8String(application->uniqueId())}});
    NSNotificationCenter::defaultCenter()->postNotificationName(BackendFirebaseAppCreatedNotification(), nullptr, info);
  } else {
    throw std::runtime_error("unknown backend command '" + verb + "'");
  }
}

id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// A query the store ran, as "backend.recentQueries" shows it: its
/// location, its order ("$key", "$value" or the child path), its bounds
/// ("equalTo" when both are the same; a bound with a key adds "startAtKey",
/// "endAtKey" or "equalToKey") and its limit, each only when it has one;
/// "query" is the same text as a listener's.
id recentQueryEntry(const Database::RecentQuery& recent) {
  const DatabaseQuery& query = recent.query;
  std::vector<NSDictionary::Entry> entry{{text("path"), text(recent.path.toString())},
                                         {text("query"), text(query.description())}};
  switch (query.order) {
    case DatabaseQuery::Order::Key: entry.push_back({text("orderBy"), text("$key")}); break;
    case DatabaseQuery::Order::Value: entry.push_back({text("orderBy"), text("$value")}); break;
    case DatabaseQuery::Order::Child:
      entry.push_back({text("orderBy"), text(query.childPath.toString().substr(1))});
      break;
  }
  auto bound = [&](const std::string& name, const DatabaseQuery::Bound& b) {
    id value = DatabaseObjects::toObject(b.value);
    // A bound that DatabaseObjects cannot turn into an object shows as NSNull, so the name is
    // present for every bound.
    entry.push_back({text(name), value ? value : id(NSNull::null())});
    if (b.key) entry.push_back({text(name + "Key"), text(*b.key)});
  };
  // Equal start and end show once as equalTo, so startAt=3 endAt=3 also appears as equalTo.
  if (query.start && query.end && *query.start == *query.end) {
    bound("equalTo", *query.start);
  } else {
    if (query.start) bound("startAt", *query.start);
    if (query.end) bound("endAt", *query.end);
  }
  if (query.limitToFirst)
    entry.push_back({text("limitToFirst"), NSNumber::numberWithUnsignedLongLong(*query.limitToFirst)});
  if (query.limitToLast)
    entry.push_back({text("limitToLast"), NSNumber::numberWithUnsignedLongLong(*query.limitToLast)});
  return std::make_shared<NSDictionary>(std::move(entry));
}

/// The "backend" section: the running application's database, when it has one.
id backendSection() {
  auto application = VXApplication::current();
  // Without an application, or a backend app named by its unique id, the section is null and the
  // dump goes on without it.
  if (!application) return nullptr;
  auto app = FIRApp::appNamed(application->uniqueId());
  if (!app) return nullptr;
  auto client = FIRDatabase::databaseForApp(app);
  // The store may be null; the section is still built, with no listeners or recent queries,
  // connected false and zero pending writes.
  auto database = client->store();
  // The records manager's continuous observers, by the location and query
  // they watch: a listener entry names the handles it serves.
  std::map<std::pair<std::string, std::string>, std::vector<id>> recordsObservers;
  // Observers without a query are left out; handles watching the same path and query share one key
  // and are listed together.
  if (auto records = VXApplicationBackendHelpers::backendRecordsManager(*application))
    for (const auto& [handle, query] : records->activeObserverDatabaseHandles())
      if (query)
        recordsObservers[{query->path().toString(), query->query().description()}].push_back(
            NSNumber::numberWithUnsignedLongLong(handle));
  std::vector<id> listeners;
  if (database) {
    for (const auto& info : database->listeners()) {
      std::vector<id> events;
      for (const auto& event : info.events) events.push_back(text(event));
      std::vector<NSDictionary::Entry> entry{
          {text("path"), text(info.path)},
          {text("query"), text(info.query)},
          {text("events"), NSArray::arrayWithObjects(std::move(events))},
          {text("deliveries"), NSNumber::numberWithUnsignedLongLong(info.deliveries)}};
      // A listener gets records observers only when both its path text and query description match
      // theirs.
      if (auto found = recordsObservers.find({info.path, info.query}); found != recordsObservers.end())
        entry.push_back({text("recordsObservers"), NSArray::arrayWithObjects(found->second)});
      listeners.push_back(std::make_shared<NSDictionary>(std::move(entry)));
    }
  }
  std::vector<id> recentQueries;
  if (database)
    for (const auto& recent : database->recentQueries()) recentQueries.push_back(recentQueryEntry(recent));
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {text("mode"), text(app->backendMode())},
      {text("project"), text(app->options()->projectID())},
      {text("connected"), NSNumber::numberWithBool(database && database->isConnected())},
      {text("listeners"), NSArray::arrayWithObjects(std::move(listeners))},
      {text("recentQueries"), NSArray::arrayWithObjects(std::move(recentQueries))},
      {text("pendingWrites"), NSNumber::numberWithUnsignedLongLong(database ? database->pendingWrites() : 0)},
      {text("messaging"), BackendPushHostCommands::messagingEntry()},
      {text("user"), BackendUsersHostCommands::currentUserEntry()}});
}

}  // namespace

void BackendHostCommands::registerWithHost() {
  // After the command and dump section, the users and push modules register with the host
  // themselves.
  HeadlessHostExtensions::addCommand("backend", &backendCommand, BackendHostOptions::BackendCommandHelp);
  HeadlessHostExtensions::addDumpSection("backend", &backendSection);
  BackendUsersHostCommands::registerWithHost();
  BackendPushHostCommands::registerWithHost();
}
