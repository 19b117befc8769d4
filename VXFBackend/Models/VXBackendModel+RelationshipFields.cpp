// The relationship fields of backend models, kept consistent with the
// application's relationship schema: the schema is written first, the models
// are changed and saved once it succeeded.
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

namespace {

using SchemaError = BackendModelsSchemaManager::DatabaseError;

/// Logs why an operation cannot run and completes it with `general`.
void refuseRelationshipChange(const std::string& operation, const std::string& reason,
                              const VXBackendModel::RelationshipCompletion& completion) {
  // The refusal is logged first, then reported to a given completion as the general schema error,
  // so a caller waiting on the completion hears of every refusal; with no completion it is only
  // logged.
  VXFLog::log()->error("VXBackendModel - " + operation + " - " + reason);
  if (completion) completion(SchemaError(SchemaError::general));
}

/// The model of that unique id: `self` itself, else a copy from the archive.
Ref<VXBackendModel> relationshipModel(VXBackendModel& self, const VXApplication& application,
                                      const std::string& uniqueId) {
  // Matching this model's own id first means a relationship of a model with itself changes and
  // saves this live object rather than a separate copy from the archive; the archive lookup can
  // give none, which callers check.
  if (uniqueId == self.uniqueId()) return self.selfRef();
  return VXApplicationBackendHelpers::archivedBackendModelsIndexer(application)->getBackendModelWithKey(uniqueId);
}

/// This model's relationship of the field and its view with this model and
/// field as the first side; none (logged) without one.
std::pair<Ref<BackendRelationshipInfo>, Ref<BackendRelationshipInfo>> relationshipOfField(
    const VXBackendModel& self, const BackendModelsSchemaManager& schema, const VXVariable& variable,
    const std::string& operation) {
  // The schema is searched by this model's id and the field's variable unique id; a field the
  // schema does not know is logged and gives an empty pair.
  auto info = schema.findRelationshipInfo(self.uniqueId(), variable.uniqueId());
  if (!info) {
    VXFLog::log()->error("VXBackendModel - " + operation + " - the field \"" + variable.displayName() + "\" of " +
                         self.uniqueId() + " has no relationship");
    return {};
  }
  // The view puts this model and field on the first side, so callers read the counterpart from the
  // second side; the stored info is returned too, because the schema removes that one and not the
  // view.
  auto view = info->reversedIfNeededWithFirst(self.uniqueId(), variable.uniqueId());
  if (!view) return {};
  return {info, view};
}

}  // namespace

// Builds the field of each side, adds the relationship to the schema, and only once the schema
// reports success names the fields, sets them on their models and saves them; a refused or failed
// add leaves both models untouched.
void VXBackendModel::setRelationshipAndVariables(const std::string& secondBackendModelUniqueId,
                                                 const std::string& firstBackendModelVariableName,
                                                 const std::string& secondBackendModelVariableName,
                                                 BackendRelationshipInfo::RelationshipType relationshipType,
                                                 RelationshipCompletion completion) {
  const std::string operation = "setRelationshipAndVariables";
  auto application = VXApplication::current();
  if (!application) return refuseRelationshipChange(operation, "no current application", completion);
  auto secondModel = relationshipModel(*this, *application, secondBackendModelUniqueId);
  if (!secondModel)
    return refuseRelationshipChange(operation, "no backend model " + secondBackendModelUniqueId, completion);

  // The first field lives in this model and holds the second model, so it is typed by the second
  // model's id; the second field lives in the second model and is typed by this model's id. Each
  // is an array or a single value as its side of the type says.
  auto firstVariable = relationshipType.firstIsArray()
                           ? VXVariable::arrayVariableOfVXObjectUniqueId(secondBackendModelUniqueId)
                           : VXVariable::variableWithVxObjectUniqueId(secondBackendModelUniqueId);
  auto secondVariable = relationshipType.secondIsArray() ? VXVariable::arrayVariableOfVXObjectUniqueId(uniqueId())
                                                         : VXVariable::variableWithVxObjectUniqueId(uniqueId());
  auto schema = VXApplicationBackendHelpers::backendModelsSchemaManager(*application);
  auto firstModel = selfRef();

  // A symmetric relationship (one-to-one or many-to-many) of a model with itself under one name
  // becomes one field that serves as both sides. For example, a field "friends" of model A,
  // many-to-many with A, is stored once, and its unique id names both sides of the schema entry.
  const bool oneField = firstBackendModelVariableName == secondBackendModelVariableName && secondModel == firstModel &&
                        (relationshipType == BackendRelationshipInfo::RelationshipType::oneToOne ||
                         relationshipType == BackendRelationshipInfo::RelationshipType::manyToMany);
  // Two fields of one name in one model would leave one of them, and the
  // schema naming the other.
  if (!oneField && secondModel == firstModel && firstBackendModelVariableName == secondBackendModelVariableName)
    return refuseRelationshipChange(operation,
                                    "two fields named \"" + firstBackendModelVariableName + "\" in " + uniqueId() +
                                        " cannot be a " + std::string(relationshipType.rawValue()) + " relationship",
                                    completion);
  // With one field, both sides of the entry name the first variable, which is how
  // removeRelationshipVariable later recognises that case.
  auto info = BackendRelationshipInfo::infoWith(uniqueId(), secondBackendModelUniqueId, firstVariable->uniqueId(),
                                                oneField ? firstVariable->uniqueId() : secondVariable->uniqueId(),
                                                relationshipType);
  // The callback copies the models, variables and completion, so they stay alive until the schema
  // answers.
  schema->add(info, [=](const BackendModelsSchemaManager::ChangeResult& added) {
    if (!added.succeeded()) {
      if (completion) completion(added);
      return;
    }
    // Naming happens only after success, so a schema failure never leaves renamed but unsaved
    // fields.
    firstVariable->setDisplayName(firstBackendModelVariableName);
    if (!oneField) secondVariable->setDisplayName(secondBackendModelVariableName);
    firstModel->setVariable(firstVariable);
    firstModel->save();
    if (!oneField) {
      secondModel->setVariable(secondVariable);
      secondModel->save();
    }
    // A default ChangeResult reports success.
    if (completion) completion(BackendModelsSchemaManager::ChangeResult());
  });
}

// Removes a relationship field and its counterpart: the schema entry first, the fields only after
// it is gone.
void VXBackendModel::removeRelationshipVariable(const std::string& varName, RelationshipCompletion completion) {
  const std::string operation = "removeRelationshipVariable";
  auto application = VXApplication::current();
  if (!application) return refuseRelationshipChange(operation, "no current application", completion);
  auto variable = getVariableWithName(varName);
  if (!variable)
    return refuseRelationshipChange(operation, "no field \"" + varName + "\" in " + uniqueId(), completion);
  auto schema = VXApplicationBackendHelpers::backendModelsSchemaManager(*application);
  auto [info, view] = relationshipOfField(*this, *schema, *variable, operation);
  // relationshipOfField has already logged when it found nothing, so only the completion is told
  // here.
  if (!view) {
    if (completion) completion(SchemaError(SchemaError::general));
    return;
  }
  // The stored info is what the schema removes; the model is held strongly so it outlives the
  // asynchronous answer.
  schema->remove(info, [=, self = selfRef(), view = view](const BackendModelsSchemaManager::ChangeResult& removed) {
    if (!removed.succeeded()) {
      if (completion) completion(removed);
      return;
    }
    // Equal variable ids on both sides mark the single field of a symmetric self-relationship,
    // which has no separate counterpart; removing varName below removes both sides at once.
    if (view->firstVariableUniqueId() != view->secondVariableUniqueId()) {
      // When the counterpart model or field is missing, the schema entry is already gone, so only
      // this field is removed, the loss is logged, and the completion still reports success.
      auto otherModel = relationshipModel(*self, *application, view->secondBackendModelUniqueId());
      auto otherVariable = otherModel ? otherModel->getVariableWithUniqueId(view->secondVariableUniqueId()) : nullptr;
      if (otherVariable) {
        otherModel->removeVariableWithName(otherVariable->displayName());
        otherModel->save();
      } else {
        VXFLog::log()->error("VXBackendModel - " + operation + " - the counterpart " +
                             view->secondBackendModelUniqueId() + "|" + view->secondVariableUniqueId() +
                             " is gone: only \"" + varName + "\" is removed");
      }
    }
    // When the counterpart lies in this same model, this is the second removal and second save of
    // one object.
    self->removeVariableWithName(varName);
    self->save();
    if (completion) completion(BackendModelsSchemaManager::ChangeResult());
  });
}

// Renames only the counterpart of a relationship field, with no schema change; it reports nothing,
// so failures are only logged. For the single field of a symmetric self-relationship, the
// counterpart is that field itself.
void VXBackendModel::updateReverseVXVariableDisplayName(const VXVariable& variable, const std::string& newName) {
  const std::string operation = "updateReverseVXVariableDisplayName";
  auto application = VXApplication::current();
  if (!application) {
    VXFLog::log()->error("VXBackendModel - " + operation + " - no current application");
    return;
  }
  auto schema = VXApplicationBackendHelpers::backendModelsSchemaManager(*application);
  auto view = relationshipOfField(*this, *schema, variable, operation).second;
  if (!view) return;
  auto otherModel = relationshipModel(*this, *application, view->secondBackendModelUniqueId());
  auto otherVariable = otherModel ? otherModel->getVariableWithUniqueId(view->secondVariableUniqueId()) : nullptr;
  if (!otherVariable) {
    VXFLog::log()->error("VXBackendModel - " + operation + " - the counterpart " + view->secondBackendModelUniqueId() +
                         "|" + view->secondVariableUniqueId() + " is gone");
    return;
  }
  otherVariable->setDisplayName(newName);
  otherModel->save();
}
