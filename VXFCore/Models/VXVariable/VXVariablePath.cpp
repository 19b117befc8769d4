/*
 * Resolves, searches and rebuilds variable paths over models. getVariableIfExists and
 * findPathIfExists follow live values, descending only where descendableModel yields a model.
 * getFakeVariable follows the declared model ids through the current application's archive
 * instead, so it works even when no live value is set. findPath walks depth-first, tracking the
 * models on the current descent.
 */
#include "VXFCore/Models/VXVariable/VXVariablePath.h"

#include <algorithm>

#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// The model that a variable holds and a path may descend into: a value
/// that is a model, of a variable typed with a model id.
Ref<VXModel> descendableModel(const VXVariable& variable) {
  // A list variable's value is an array, so the cast yields none and lists are not descended, as
  // is a model-typed variable whose value is not yet a model.
  return variable.vxObjectUniqueId() ? cast<VXModel>(variable.value()) : nullptr;
}

std::optional<std::string> findPath(const VXVariable& target, const VXModel& model, const std::string& currentPath,
                                    std::vector<const VXModel*>& searching) {
  // A model met again below itself is not searched twice.
  if (std::ranges::find(searching, &model) != searching.end()) return std::nullopt;
  // Only the ancestors on the current descent are tracked: the pop below lets a model reached
  // again through a sibling branch be searched again, while a cycle back to an ancestor stops
  // here.
  searching.push_back(&model);
  for (const std::string& name : model.allVariableNames()) {
    Ref<VXVariable> variable = model.getVariableWithName(name);
    if (!variable) continue;
    // The first step is the bare unique id; deeper steps extend the prefix, e.g. "a" then "b"
    // gives "a|b".
    std::string candidate = currentPath.empty()
                                ? variable->uniqueId()
                                : NSStringVXVariablePath::appendingPath(currentPath, variable->uniqueId());
    // Identity, not equality: a copy made by duplicateWithoutValue is never found.
    if (variable.get() == &target) return candidate;
    if (Ref<VXModel> nested = descendableModel(*variable))
      if (auto path = findPath(target, *nested, candidate, searching)) return path;
  }
  // Reached only when nothing below matched; a successful return leaves entries behind, but the
  // vector belongs to this single search.
  searching.pop_back();
  return std::nullopt;
}

/// A fresh instance of an archived model of the current application.
Ref<VXModel> freshModel(const std::string& modelUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("A variable path is followed through the archive without a current application");
  auto model = cast<VXModel>(application->archivedMergedIndexer()->getVxModel(modelUniqueId));
  if (!model) fatalError("The application holds no model " + modelUniqueId);
  return model;
}

}  // namespace

Ref<VXVariable> VXVariablePath::getVariableIfExists(std::string_view path, const VXModel& model) {
  std::vector<std::string> components = NSStringVXVariablePath::pathComponents(path);
  const VXModel* current = &model;
  // current is a raw pointer, so the nested model must be held here while its variables are looked
  // up.
  Ref<VXModel> holder;  // keeps the model being searched alive
  for (size_t i = 0;; ++i) {
    Ref<VXVariable> variable = current->getVariableWithUniqueId(components[i]);
    // For "a|b", step 0 finds a and descends into its model; step 1 returns b, or none at
    // whichever step a lookup fails.
    if (i + 1 == components.size() || !variable) return variable;
    holder = descendableModel(*variable);
    if (!holder) return nullptr;
    current = holder.get();
  }
}

std::optional<std::string> VXVariablePath::findPathIfExists(const VXVariable& variable, const VXModel& model,
                                                            const std::string& currentPath) {
  std::vector<const VXModel*> searching;
  return findPath(variable, model, currentPath, searching);
}

Ref<VXVariable> VXVariablePath::getFakeVariable(std::string_view path, const VXModel& model) {
  std::vector<std::string> components = NSStringVXVariablePath::pathComponents(path);
  Ref<VXVariable> current = model.getVariableWithUniqueId(components.front());
  for (size_t i = 1; current && i < components.size(); ++i) {
    if (!current->vxObjectUniqueId())
      fatalError("The variable path " + std::string(path) + " descends through " + current->uniqueId() +
                 ", which holds no model");
    // Each step takes a fresh archived instance of the declared model, not the live value.
    current = freshModel(*current->vxObjectUniqueId())->getVariableWithUniqueId(components[i]);
  }
  if (!current) fatalError("The variable path " + std::string(path) + " names no variable");
  // Rebuilt through the archive form, so the result is a new object that shares nothing with the
  // definition it came from.
  auto result = VXVariable::variableWithJSONDictionary(current->jsonDictionary());
  // Only a single model instance gets a value here; a list keeps the initial value read from the
  // archive.
  if (result->vxObjectUniqueId() && !result->arrayClass()) result->setValue(freshModel(*result->vxObjectUniqueId()));
  return result;
}
