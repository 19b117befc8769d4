#pragma once
// One record of a backend model in memory: the model's unique id and one
// variable per field of the model, holding the record's values (a decoded
// record makes its variables when they are first asked for). It knows
// the form in which a record is stored at data/<model id>/<record id>:
//
//   "id", "class", "name", "createdAt", "updatedAt"   the automatic fields and the model id
//   <variable unique id>                              each plain field, in its stored form
//   <variable unique id>                              each relationship field: a copy of the
//                                                     related record (to-one) or an object of
//                                                     copies (to-many), filled by the backend
//                                                     service, never written here
//
// Stored forms: dates as whole milliseconds since 1970 (truncated toward
// zero), colours as upper-case hex text with alpha, URLs and images as
// their address text, everything else as it is.
//
// Decoding is strict about kinds where a field expects one: a stored value
// of another kind leaves its field without a value. A record of a model the
// application does not know decodes into nothing.
//
// Two records are equal when both have ids and the ids are equal (the
// model ids are not compared); a record without an id equals only itself.
// The hash is the id's (0 without one).
//
// Runtime: "VXFBackend.VXBackendRecord"; its plain initialiser stops.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class DatabaseValue;
class FIRDataSnapshot;
class FirstFailure;
class NSMutableDictionary;
class VXBackendModel;
class VXBackendRecordReference;
class VXVariable;

class VXBackendRecord : public NSObject {
  VX_OBJECT_NAMED(VXBackendRecord, NSObject, "VXFBackend.VXBackendRecord")
 public:
  using Variables = std::vector<Ref<VXVariable>>;

  VXBackendRecord() = default;  // not initialised yet: use a factory

  /// The model's id and a copy without value of each of its variables.
  static Ref<VXBackendRecord> recordWithBackendModelWithoutValues(const VXBackendModel& model);
  /// As above, each copy then given its model variable's value; models held
  /// by relationship variables become references (other values of
  /// relationship variables are dropped).
  static Ref<VXBackendRecord> recordWithBackendModelWithValues(const VXBackendModel& model);
  /// The record stored in the snapshot; none when its value is not an
  /// object with a text "class", or when the current application has no
  /// backend model of that id.
  static Ref<VXBackendRecord> recordWithFirebaseDataSnapshot(const Ref<FIRDataSnapshot>& snapshot);

  /// The value that decoding the snapshot gives the variable with that
  /// unique id, decoding that one field alone; none when the snapshot holds
  /// no record, its model has no such variable, or it gets no value.
  static id decodedValueInSnapshot(const Ref<FIRDataSnapshot>& snapshot, std::string_view uniqueId);

  /// While one lives, decoding on this thread takes each backend model's
  /// definition as it was first found in the scope, without looking it up
  /// again: for a run of decodings during which the application's models
  /// cannot change (a sort). Scopes nest.
  class DefinitionsScope {
   public:
    DefinitionsScope();
    ~DefinitionsScope();
    DefinitionsScope(const DefinitionsScope&) = delete;
    DefinitionsScope& operator=(const DefinitionsScope&) = delete;

    /// The definitions found in the innermost scope, by model id (none
    /// for a model the application lacks).
    std::vector<std::pair<std::string, Ref<VXBackendModel>>> definitions;
    /// Where a field of a definition was found in the scope: the position
    /// of its variable (-1 for none), and whether decoding also hands it
    /// the entry under its automatic name.
    struct Field {
      Ref<VXBackendModel> definition;
      std::string uniqueId;
      std::ptrdiff_t index;
      bool byName;
    };
    std::vector<Field> fields;
    static DefinitionsScope* innermost();

   private:
    DefinitionsScope* outer_;
  };

  /// The stored form of one value (NSNull for none).
  static id getFirebaseFormattedDataValue(const id& value);

  const std::string& backendModelUniqueId() const { return backendModelUniqueId_; }
  const Variables& variablesSet() const {
    makeVariables();
    return variablesSet_;
  }
  void setVariablesSet(Variables variables) {
    variablesSet_ = std::move(variables);
    definition_ = nullptr;
    values_.clear();
    hasVariables_ = true;
  }

  /// The text of the "name" variable, else the empty text.
  virtual std::string name() const;
  /// The text of the "id" variable, else none: the record's key.
  virtual std::optional<std::string> firebaseUniqueId() const;

  /// Each plain field in its stored form under its unique id, "name" and
  /// "updatedAt" (the server's time).
  virtual Ref<NSMutableDictionary> getFirebaseDataToUpdate() const;
  /// The update payload, then "createdAt" (the server's time), "class" and
  /// "id".
  virtual Ref<NSMutableDictionary> getFirebaseDataToCreate(const std::string& newAutoId) const;
  /// A new model of the record's backend model holding the record's values,
  /// related records converted as deep as their stored copies reach; the
  /// variables that write back ("name" and the plain fields) carry the
  /// record's reference. None when the application has no such model.
  /// Every field is set whatever a field's "didSet " function did; the
  /// first such failure goes on once the model is whole.
  virtual Ref<VXBackendModel> generateBackendModelWithValues() const;
  /// The same, keeping the first failure of a field's "didSet " function in
  /// `failure` instead, so that the caller has the whole model and can hand
  /// it over before passing the failure on.
  Ref<VXBackendModel> generateBackendModelWithValues(FirstFailure& failure) const;
  /// The reference of the record (no snapshot); none without an id.
  virtual Ref<VXBackendRecordReference> getBackendRecordReference() const;
  /// The first variable with that display name, or none.
  virtual Ref<VXVariable> getVariableWithName(std::string_view name) const;
  /// The first variable with that unique id, or none.
  Ref<VXVariable> getVariableWithUniqueId(std::string_view uniqueId) const;
  /// The same two, without sharing the variable: for readers that only look.
  const VXVariable* variableWithName(std::string_view name) const;
  const VXVariable* variableWithUniqueId(std::string_view uniqueId) const;
  /// The value kept by the variable those two find (none when it has
  /// none), or null when there is no such variable; for readers that only
  /// look at values, so a decoded record need not make its variables.
  const id* storedValueWithName(std::string_view name) const;
  const id* storedValueWithUniqueId(std::string_view uniqueId) const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXBackendRecord>& d);

 private:
  static Ref<VXBackendRecord> recordWithModel(const VXBackendModel& model);
  /// The value an automatic field gets from its stored form, or none.
  static id decodedAutomaticValue(const VXVariable& variable, const DatabaseValue& storedValue);
  /// The value any other variable gets from its stored form (at `key` of
  /// the record's snapshot), or none when it cannot be read.
  static id decodedValue(const VXVariable& variable, const DatabaseValue& storedValue,
                         const Ref<FIRDataSnapshot>& snapshot, std::string_view key);

  /// The position of the variable with that display name or unique id in
  /// the definition's order, or -1 (decoded records only).
  std::ptrdiff_t definitionIndexWithName(std::string_view name) const;
  std::ptrdiff_t definitionIndexWithUniqueId(std::string_view uniqueId) const;
  /// Makes a decoded record's variables from its values, once: each a copy
  /// without value of its definition's variable, then given its value.
  void makeVariables() const;

  std::string backendModelUniqueId_;
  /// The variables, once made (see values_).
  mutable Variables variablesSet_;
  /// The model a decoded record's variables are copied from, in the same
  /// order, while they are the record's variables.
  Ref<VXBackendModel> definition_;
  /// A decoded record keeps only its values, one for each of its
  /// definition's variables in order (none where a variable gets none),
  /// until its variables are asked for: readers of values and the model it
  /// makes use these, and a list of records read only to be shown costs no
  /// variable objects.
  mutable std::vector<id> values_;
  mutable bool hasVariables_ = true;
};
