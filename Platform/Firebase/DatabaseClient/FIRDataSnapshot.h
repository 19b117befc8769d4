#pragma once
// What a listener or a single read got at one location.
//
// Runtime: "FIRDataSnapshot" (value, exists, key, children in query order,
// childrenCount, hasChildren, hasChild:, childSnapshotForPath:,
// valueInExportFormat, ref).
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRDatabase;
class FIRDatabaseReference;

class FIRDataSnapshot : public NSObject {
  VX_OBJECT(FIRDataSnapshot, NSObject)
 public:
  static Ref<FIRDataSnapshot> make(Ref<FIRDatabase> database, DatabaseSnapshot snapshot);

  /// A dictionary, an array (see DatabaseObjects.h), a number, a text, or
  /// none when nothing is there.
  id value() const;
  bool exists() const { return snapshot_.exists(); }
  /// The last key of the location; none at the root.
  std::optional<std::string> key() const;
  std::vector<Ref<FIRDataSnapshot>> children() const;
  NSUInteger childrenCount() const { return snapshot_.value.children().size(); }
  bool hasChildren() const { return !snapshot_.value.children().empty(); }
  bool hasChild(const std::string& path) const;
  /// NSInvalidArgumentException for a path the database does not take.
  Ref<FIRDataSnapshot> childSnapshotForPath(const std::string& path) const;
  /// The value as it would be written back (no priorities are kept, so the
  /// value itself).
  id valueInExportFormat() const { return value(); }
  Ref<FIRDatabaseReference> ref() const;

  const DatabaseSnapshot& snapshot() const { return snapshot_; }
  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<FIRDataSnapshot>& d);

 private:
  Ref<FIRDatabase> database_;
  DatabaseSnapshot snapshot_;
};
