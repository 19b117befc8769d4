#pragma once
// A location in the database: children, new keys, and writes. A write's
// completion block runs on the main loop once the write is durable (error
// none) or refused (an error, nothing written).
//
// Runtime: "FIRDatabaseReference", a FIRDatabaseQuery (child:,
// childByAutoId, key, parent, root, setValue:[withCompletionBlock:],
// removeValue[WithCompletionBlock:], updateChildValues:[withCompletionBlock:],
// description).
#include <functional>
#include <optional>
#include <string>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Firebase/Values/DatabaseError.h"

class NSDictionary;

class FIRDatabaseReference : public FIRDatabaseQuery {
  VX_OBJECT(FIRDatabaseReference, FIRDatabaseQuery)
 public:
  using CompletionBlock = std::function<void(Ref<NSError>, Ref<FIRDatabaseReference>)>;

  static Ref<FIRDatabaseReference> make(Ref<FIRDatabase> database, DatabasePath path);

  /// The reference at a relative path ("a/b"); NSInvalidArgumentException
  /// for a path the database does not take.
  Ref<FIRDatabaseReference> child(const std::string& path) const;
  /// A child with a new time-ordered key.
  Ref<FIRDatabaseReference> childByAutoId() const;
  /// The last key; none at the root.
  std::optional<std::string> key() const;
  Ref<FIRDatabaseReference> parent() const;
  Ref<FIRDatabaseReference> root() const;

  /// Replaces the value here (none or NSNull removes it).
  void setValue(const id& value, CompletionBlock completion);
  void removeValue(CompletionBlock completion);
  /// Writes each entry ("a/b" -> value; NSNull removes) below here, all or none.
  void updateChildValues(const Ref<NSDictionary>& values, CompletionBlock completion);
  /// The same update, made only when something is stored at `requiredChild`
  /// (a path below this reference) when it is written; otherwise nothing is
  /// written and the completion gets an error. An addition of the embedded
  /// store, with no runtime face.
  void updateChildValuesRequiringChild(const std::string& requiredChild, const Ref<NSDictionary>& values,
                                       CompletionBlock completion);

  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<FIRDatabaseReference>& d);

 private:
  /// The completion hears of the failure later, on the main loop.
  void fail(const CompletionBlock& completion, const std::string& message) const;
  void sendUpdate(const Ref<NSDictionary>& values, CompletionBlock completion,
                  std::optional<DatabasePath> requiredPath);
  void fail(const CompletionBlock& completion, const DatabaseError& failure) const;
};
