#pragma once
// The filter tree of a backend data request in its editable, stored form:
// an AND over OR groups, each OR over AND-server groups, each AND-server
// group over editable conditions. Always those three levels; no level holds
// a node of another.
//
//   EditableAndLocal   {"nestedGroups": [EditableOrLocal, ...]}
//   EditableOrLocal    {"nestedGroups": [EditableAndServer, ...]}
//   EditableAndServer  {"editableConditions": [condition, ...]}
//
// Every node's one key is required and holds a list of objects; other keys
// are ignored, and no node has a class or an id. A tree made without JSON
// holds one OR group with one AND-server group with one new condition (the
// model's "name", text equal, unbound); lists read from JSON may be empty.
//
// Deleting goes by the condition object's identity: removing the last
// condition of an AND-server group removes the group, removing the last
// group of an OR group removes the OR group, and nothing is refilled, so
// the root can be left empty. No group is deleted directly.
//
// Resolution builds a new evaluated tree (BackendSearchGroup.h), resolving
// every condition afresh with the model the request runs for.
//
// Refusals (the reading of the app description and the editor have no
// error path): an unreadable node or condition stops the read with a broken
// invariant naming the key, so no partial tree is built; a root whose list
// was set to none stops its operations with the broken invariant of
// unwrapping nothing. Main thread only.
#include <optional>
#include <vector>

#include "Platform/Runtime/Ref.h"

class BackendSearchEditableAndLocal;
class BackendSearchEditableAndServer;
class BackendSearchEditableFullSearchInfo;
class BackendSearchEditableOrLocal;
class BackendSearchGroupAndLocal;
class BackendSearchGroupAndServer;
class BackendSearchGroupOrLocal;
class NSDictionary;
class NSMutableDictionary;
class VXBackendModel;
class VXModel;

/// Only encloses the three node kinds; it is not their base.
class BackendSearchEditableGroup {
 public:
  using EditableAndServer = BackendSearchEditableAndServer;
  using EditableOrLocal = BackendSearchEditableOrLocal;
  using EditableAndLocal = BackendSearchEditableAndLocal;

  BackendSearchEditableGroup() = default;
};

/// An AND over conditions that the evaluation sends as one server query
/// (with at most one of them evaluated by the server) plus device tests.
class BackendSearchEditableAndServer {
 public:
  using Conditions = std::vector<Ref<BackendSearchEditableFullSearchInfo>>;

  /// init(requestedBackendModel:): one new condition.
  explicit BackendSearchEditableAndServer(Ref<VXBackendModel> requestedBackendModel);
  /// init(jsonDictionary:requestedBackendModel:).
  BackendSearchEditableAndServer(const NSDictionary& jsonDictionary, Ref<VXBackendModel> requestedBackendModel);

  const Conditions& editableConditions() const { return editableConditions_; }
  void setEditableConditions(Conditions conditions) { editableConditions_ = std::move(conditions); }
  const Ref<VXBackendModel>& requestedBackendModel() const { return requestedBackendModel_; }

  /// Appends a new condition on the model and answers it.
  Ref<BackendSearchEditableFullSearchInfo> addEmptyEditableCondition();
  /// Removes the first position holding that very object; false when none
  /// does.
  bool deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition);
  Ref<BackendSearchGroupAndServer> getFinalGroupAndServer(const Ref<VXModel>& model) const;
  /// Whether every condition is bound; true for none.
  bool isFullyImplemented() const;
  Ref<NSMutableDictionary> jsonDictionary() const;

 private:
  Ref<VXBackendModel> requestedBackendModel_;
  Conditions editableConditions_;
};

/// An OR over AND-server groups: the union of their records.
class BackendSearchEditableOrLocal {
 public:
  using Groups = std::vector<Ref<BackendSearchEditableAndServer>>;

  /// init(requestedBackendModel:): one new AND-server group.
  explicit BackendSearchEditableOrLocal(Ref<VXBackendModel> requestedBackendModel);
  BackendSearchEditableOrLocal(const NSDictionary& jsonDictionary, Ref<VXBackendModel> requestedBackendModel);

  const Groups& nestedGroups() const { return nestedGroups_; }
  void setNestedGroups(Groups groups) { nestedGroups_ = std::move(groups); }
  const Ref<VXBackendModel>& requestedBackendModel() const { return requestedBackendModel_; }

  /// Appends a new AND-server group (with its one condition).
  void addAndServerGroup();
  /// Asks the groups in order; the first that removes the condition ends
  /// the walk and is itself removed when left empty. False when none holds
  /// it.
  bool deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition);
  Ref<BackendSearchGroupOrLocal> getFinalGroupOrLocal(const Ref<VXModel>& model) const;
  bool isFullyImplemented() const;
  Ref<NSMutableDictionary> jsonDictionary() const;

 private:
  Ref<VXBackendModel> requestedBackendModel_;
  Groups nestedGroups_;
};

/// The root: an AND over OR groups, the records common to all of them.
class BackendSearchEditableAndLocal {
 public:
  using Groups = std::vector<Ref<BackendSearchEditableOrLocal>>;

  /// init(requestedBackendModel:): one new OR group.
  explicit BackendSearchEditableAndLocal(Ref<VXBackendModel> requestedBackendModel);
  BackendSearchEditableAndLocal(const NSDictionary& jsonDictionary, Ref<VXBackendModel> requestedBackendModel);

  /// Set by both initialisers; every operation below refuses a root whose
  /// list was set to none.
  const std::optional<Groups>& nestedGroups() const { return nestedGroups_; }
  void setNestedGroups(std::optional<Groups> groups) { nestedGroups_ = std::move(groups); }
  const Ref<VXBackendModel>& requestedBackendModel() const { return requestedBackendModel_; }

  /// Appends a new OR group.
  void addOrLocalGroup();
  /// Asks the OR groups in order; the first that removes the condition ends
  /// the walk and is itself removed when left empty.
  void deleteEditableCondition(const BackendSearchEditableFullSearchInfo& condition);
  Ref<BackendSearchGroupAndLocal> getFinalGroupAndLocal(const Ref<VXModel>& model) const;
  bool isFullyImplemented() const;
  Ref<NSMutableDictionary> jsonDictionary() const;

 private:
  Groups& groups();
  const Groups& groups() const;

  Ref<VXBackendModel> requestedBackendModel_;
  std::optional<Groups> nestedGroups_;
};
