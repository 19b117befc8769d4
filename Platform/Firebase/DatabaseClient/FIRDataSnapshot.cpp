/*
 * Wraps a DatabaseSnapshot (a path and its value) as the runtime-facing snapshot object, keeping
 * the FIRDatabase it came from so that children, sub-path snapshots and ref() stay tied to the
 * same client. Every derived snapshot is built through make, and the runtime class declaration
 * maps each selector to one of these methods.
 */
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"

#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

Ref<FIRDataSnapshot> FIRDataSnapshot::make(Ref<FIRDatabase> database, DatabaseSnapshot snapshot) {
  auto made = std::make_shared<FIRDataSnapshot>();
  made->database_ = std::move(database);
  made->snapshot_ = std::move(snapshot);
  return made;
}

id FIRDataSnapshot::value() const { return DatabaseObjects::toObject(snapshot_.value); }

std::optional<std::string> FIRDataSnapshot::key() const {
  // The root has no last key, so none is returned rather than whatever key() of a root path would
  // give.
  if (snapshot_.path.isRoot()) return std::nullopt;
  return snapshot_.key();
}

std::vector<Ref<FIRDataSnapshot>> FIRDataSnapshot::children() const {
  std::vector<Ref<FIRDataSnapshot>> result;
  // Each child carries the same database, so its ref() points into the same client as this
  // snapshot.
  for (auto& child : snapshot_.children()) result.push_back(make(database_, std::move(child)));
  return result;
}

bool FIRDataSnapshot::hasChild(const std::string& path) const {
  auto relative = DatabasePath::parse(path);
  // A path that does not parse answers false instead of throwing, unlike childSnapshotForPath; an
  // empty value at the path counts as absent.
  return relative && !snapshot_.value.valueAt(relative->keys()).isEmpty();
}

Ref<FIRDataSnapshot> FIRDataSnapshot::childSnapshotForPath(const std::string& path) const {
  std::string error;
  auto relative = DatabasePath::parse(path, &error);
  if (!relative) throw NSException(NSException::InvalidArgument, "childSnapshotForPath: " + error);
  return make(database_, snapshot_.child(*relative));
}

Ref<FIRDatabaseReference> FIRDataSnapshot::ref() const { return FIRDatabaseReference::make(database_, snapshot_.path); }

std::string FIRDataSnapshot::description() const {
  // At the root the label is "/", so a root snapshot reads "Snap (/)" followed by its JSON; at
  // "a/b" it reads "Snap (b)" followed by the JSON.
  return "Snap (" + (snapshot_.path.isRoot() ? std::string("/") : snapshot_.key()) + ") " + snapshot_.value.toJSON();
}

void FIRDataSnapshot::declareRuntimeFace(objc::ClassDeclaration<FIRDataSnapshot>& d) {
  using S = FIRDataSnapshot;
  d.method("value", &S::value);
  d.method("exists", &S::exists);
  d.method("key", &S::key);
  d.method("children", &S::children);
  d.method("childrenCount", &S::childrenCount);
  d.method("hasChildren", &S::hasChildren);
  d.method("hasChild:", &S::hasChild);
  d.method("childSnapshotForPath:", &S::childSnapshotForPath);
  d.method("valueInExportFormat", &S::valueInExportFormat);
  d.method("ref", &S::ref);
}
