#pragma once
// A reference to one stored record: its id (its key below data/<model id>/),
// its name and the unique id of its backend model, without the record's
// other values. References are the values of relationship fields, the
// handle of the record operations and the link a variable keeps to the
// record it belongs to. A reference read from a stored relationship child,
// which holds a copy of the whole related record, keeps that snapshot, so
// the related record can be built without another read.
//
// Immutable. Two references are equal when their ids and model ids are
// equal (the name and the snapshot take no part); the hash agrees.
//
// Runtime: "VXBackendRecordReference"; no plain initialiser.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class FIRDataSnapshot;
class VXBackendModel;
class VXBackendRecord;

class VXBackendRecordReference : public NSObject {
  VX_OBJECT(VXBackendRecordReference, NSObject)
 public:
  VXBackendRecordReference() = default;  // not initialised yet: use a factory

  static Ref<VXBackendRecordReference> referenceWithFirebaseUniqueId(std::string firebaseUniqueId, std::string name,
                                                                     std::string backendModelUniqueId);
  /// The name and the model id are the record's.
  static Ref<VXBackendRecordReference> referenceWithFirebaseUniqueId(std::string firebaseUniqueId,
                                                                     const VXBackendRecord& record);
  /// The reference of a model that holds a record's values: the id is the
  /// text of its "id" variable, the name the text of its "name" variable
  /// (empty when it has none), the model id the model's unique id. None,
  /// logged, when "id" holds no text; a "name" that holds something other
  /// than text counts as empty, logged.
  static Ref<VXBackendRecordReference> referenceWithExistingBackendModel(const VXBackendModel& model);
  /// The reference of a stored relationship child ({"id", "name", "class",
  /// and the related record's other fields}), keeping the snapshot. The
  /// name is empty when missing or not text. None, logged, when the value is
  /// not an object or "id" or "class" is not text.
  static Ref<VXBackendRecordReference> referenceWithFirebaseDataSnapshot(const Ref<FIRDataSnapshot>& snapshot);

  const std::string& firebaseUniqueId() const { return firebaseUniqueId_; }
  const std::string& name() const { return name_; }
  const std::string& backendModelUniqueId() const { return backendModelUniqueId_; }
  const Ref<FIRDataSnapshot>& fullFirebaseDataSnapshot() const { return fullFirebaseDataSnapshot_; }

  /// The id when the name, trimmed of white space and line breaks at both
  /// ends, is empty; else the id, " - " and the trimmed name.
  std::string displayNameAndId() const;
  /// The related record decoded from the kept snapshot; none without a
  /// snapshot or when the snapshot holds no record this application knows.
  Ref<VXBackendRecord> getBackendRecordIfHaveDataSnapshot() const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXBackendRecordReference>& d);

 private:
  std::string firebaseUniqueId_;
  std::string name_;
  std::string backendModelUniqueId_;
  Ref<FIRDataSnapshot> fullFirebaseDataSnapshot_;
};
