/*
 * Makes references from a database and a path, derives child, parent, root and auto-id references
 * from them, and turns setValue, removeValue and update calls into writes on the database's store.
 * Each written value is converted by DatabaseObjects::toValue with a server time chosen by
 * serverTimeFor. Bad data is reported before an unavailable store. Every early failure goes
 * through fail, which posts the completion to the main loop. A write that reaches the store calls
 * its completion from the store's callback, and that callback holds selfRef so the reference stays
 * alive until then.
 */
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/Values/PushIdGenerator.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

/// The time a server timestamp takes: now, on the embedded store; none
/// (the placeholder goes to the server, which fills it in) on a hosted one.
std::optional<int64_t> serverTimeFor(const Database* store) {
  // A null store falls through to the embedded case, so conversion still gets a time and can
  // finish before the unavailable error is raised.
  if (store && !store->isEmbedded()) return std::nullopt;
  return DatabaseObjects::serverTimeNow();
}

}  // namespace

Ref<FIRDatabaseReference> FIRDatabaseReference::make(Ref<FIRDatabase> database, DatabasePath path) {
  auto reference = std::make_shared<FIRDatabaseReference>();
  // setLocation is the base query's protected setter; make is the only way shown here to fill a
  // reference's database and path.
  reference->setLocation(std::move(database), std::move(path));
  return reference;
}

Ref<FIRDatabaseReference> FIRDatabaseReference::child(const std::string& path) const {
  std::string error;
  auto relative = DatabasePath::parse(path, &error);
  // The parse error text is passed on behind the method name, so the exception says which part of
  // the path is refused.
  if (!relative) throw NSException(NSException::InvalidArgument, "child: " + error);
  // A relative path inside .info is accepted only when this reference is the root.
  if (relative->isInfo() && !path_.isRoot())
    throw NSException(NSException::InvalidArgument, "child: \".info\" is only found at the root");
  // The depth limit applies to the joined path, so a short relative path can still fail below a
  // deep reference.
  if (path_.depth() + relative->depth() > DatabasePath::MaxDepth)
    throw NSException(NSException::InvalidArgument, "child: the path is deeper than 32 levels");
  return make(database_, path_.child(*relative));
}

Ref<FIRDatabaseReference> FIRDatabaseReference::childByAutoId() const {
  // The key comes from PushIdGenerator on the main clock; nothing is written, so the new child
  // exists only as a location.
  return make(database_, path_.child(PushIdGenerator::nextOnMainClock()));
}

std::optional<std::string> FIRDatabaseReference::key() const {
  // The root has no last key, so callers get nullopt rather than an empty string.
  if (path_.isRoot()) return std::nullopt;
  return path_.key();
}

Ref<FIRDatabaseReference> FIRDatabaseReference::parent() const {
  // The root has no parent, so this returns null; any other path yields a reference one level up
  // in the same database.
  if (path_.isRoot()) return nullptr;
  return make(database_, path_.parent());
}

Ref<FIRDatabaseReference> FIRDatabaseReference::root() const { return make(database_, DatabasePath()); }

void FIRDatabaseReference::fail(const CompletionBlock& completion, const std::string& message) const {
  fail(completion, DatabaseError{DatabaseError::InvalidData, message});
}

void FIRDatabaseReference::fail(const CompletionBlock& completion, const DatabaseError& failure) const {
  auto error = FIRDatabase::errorFor(failure);
  // Posting, rather than calling at once, makes a failure found during the call reach the
  // completion later on the main loop, as a store result would; the captured selfRef is the
  // reference the completion receives.
  RunLoop::main().post([completion, error, me = selfRef()] {
    if (completion) completion(error, me);
  });
}

void FIRDatabaseReference::setValue(const id& value, CompletionBlock completion) {
  auto store = database_->store();
  std::string error;
  // Conversion runs before the store check, so invalid data is reported as InvalidData even when
  // the store is also missing.
  auto converted = DatabaseObjects::toValue(value, serverTimeFor(store.get()), &error);
  if (!converted) return fail(completion, "setValue: " + error);
  if (!store) return fail(completion, DatabaseError{DatabaseError::Unavailable, database_->unavailableReason()});
  // A DatabaseResult that holds a value is a failure and becomes an NSError; an empty one means
  // the write succeeded and the error is null.
  store->set(path_, std::move(*converted), [completion, me = selfRef()](DatabaseResult result) {
    if (completion) completion(result ? FIRDatabase::errorFor(*result) : nullptr, me);
  });
}

// Removing is writing nullptr, which the store takes as deleting the value here.
void FIRDatabaseReference::removeValue(CompletionBlock completion) { setValue(nullptr, std::move(completion)); }

void FIRDatabaseReference::updateChildValues(const Ref<NSDictionary>& values, CompletionBlock completion) {
  sendUpdate(values, std::move(completion), std::nullopt);
}

void FIRDatabaseReference::updateChildValuesRequiringChild(const std::string& requiredChild,
                                                           const Ref<NSDictionary>& values,
                                                           CompletionBlock completion) {
  std::string error;
  // requiredChild is parsed as a path relative to this reference, then joined to it to give the
  // absolute path the store checks.
  auto relative = DatabasePath::parse(requiredChild, &error);
  if (!relative) return fail(completion, "updateChildValues: " + error);
  sendUpdate(values, std::move(completion), path_.child(*relative));
}

void FIRDatabaseReference::sendUpdate(const Ref<NSDictionary>& values, CompletionBlock completion,
                                      std::optional<DatabasePath> requiredPath) {
  Database::Updates updates;
  auto store = database_->store();
  // One server time for the whole write.
  const std::optional<int64_t> now = serverTimeFor(store.get());
  if (values) {
    for (const auto& entry : *values) {
      // A dictionary key that is not text cannot name a path, so the whole update is refused.
      if (!entry.keyText) return fail(completion, "updateChildValues: a path must be text");
      std::string error;
      auto path = DatabasePath::parse(*entry.keyText, &error);
      if (!path) return fail(completion, "updateChildValues: " + error);
      auto value = DatabaseObjects::toValue(entry.value, now, &error);
      if (!value) return fail(completion, "updateChildValues: " + error);
      // Entries are only collected here; one bad entry returns before the store is touched, so
      // nothing of the update is written.
      updates.emplace_back(std::move(*path), std::move(*value));
    }
  }
  if (!store) return fail(completion, DatabaseError{DatabaseError::Unavailable, database_->unavailableReason()});
  // With requiredPath empty the update is unconditional; otherwise the store writes nothing unless
  // something is stored at that path.
  store->update(
      path_, std::move(updates),
      [completion, me = selfRef()](DatabaseResult result) {
        if (completion) completion(result ? FIRDatabase::errorFor(*result) : nullptr, me);
      },
      std::move(requiredPath));
}

std::string FIRDatabaseReference::description() const {
  std::string base;
  // Without an app the base stays empty and the description is just the path.
  if (auto app = database_->app()) {
    const auto& url = app->options()->databaseURL();
    base = url ? *url : "embedded://" + app->options()->projectID();
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path_.toString();
}

// The forms without a completion pass nullptr, so those writes report nothing;
// updateChildValuesRequiringChild gets no selector here.
void FIRDatabaseReference::declareRuntimeFace(objc::ClassDeclaration<FIRDatabaseReference>& d) {
  using R = FIRDatabaseReference;
  using Completion = std::function<void(Ref<NSError>, Ref<FIRDatabaseReference>)>;
  d.method("child:", &R::child);
  d.method("childByAutoId", &R::childByAutoId);
  d.method("key", &R::key);
  d.method("parent", &R::parent);
  d.method("root", &R::root);
  d.method(
      "setValue:", +[](R* r, id value) { r->setValue(value, nullptr); });
  d.method(
      "setValue:withCompletionBlock:",
      +[](R* r, id value, Completion completion) { r->setValue(value, std::move(completion)); });
  d.method(
      "removeValue", +[](R* r) { r->removeValue(nullptr); });
  d.method(
      "removeValueWithCompletionBlock:", +[](R* r, Completion completion) { r->removeValue(std::move(completion)); });
  d.method(
      "updateChildValues:", +[](R* r, Ref<NSDictionary> values) { r->updateChildValues(values, nullptr); });
  d.method(
      "updateChildValues:withCompletionBlock:", +[](R* r, Ref<NSDictionary> values, Completion completion) {
        r->updateChildValues(values, std::move(completion));
      });
  d.method(
      "description", +[](R* r) -> std::string { return r->description(); });
}
