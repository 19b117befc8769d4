/*
 * Keeps a model's variables in memory, and its functions and protocols as unique ids that are
 * resolved through the current application's archives on every lookup. Functions are matched to
 * signatures with isEqual, in the sorted order of their ids. That match drives respondsToSelector,
 * protocol conformance and the did-set hook, which runs through the interpreter registered in
 * VXModelHooks. Setting or removing a variable also updates its delegate and the registry, which
 * init creates before anything is indexed.
 */
#include "VXFCore/Models/VXModel/VXModel.h"

#include <algorithm>

#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModelHooks.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

// Stops with a fatal error naming the model and the need ("functions" or "protocols") when there
// is no current application. Otherwise the result is never null.
Ref<VXCurrentApplication> requireCurrentApplication(const VXModel& model, const char* what) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError(model.uniqueId() + " needs a current application for its " + what);
  return application;
}

/// The first function whose signature equals the interface, or none.
Ref<VXObject> functionMatching(const id& functionInterface, const std::vector<Ref<VXObject>>& functions) {
  // A null signature matches nothing, so no function is compared.
  if (!functionInterface) return nullptr;
  auto it =
      std::ranges::find_if(functions, [&](const Ref<VXObject>& f) { return functionInterface->isEqual(f.get()); });
  return it == functions.end() ? nullptr : *it;
}

// A linear check on each insert keeps the first of any equal elements and keeps the existing
// order.
template <class T> void insertUnlessEqual(std::vector<Ref<T>>& elements, Ref<T> element) {
  if (std::ranges::none_of(elements, [&](const Ref<T>& e) { return e->isEqual(element.get()); }))
    elements.push_back(std::move(element));
}

}  // namespace

Ref<VXModel> VXModel::model() {
  auto model = std::make_shared<VXModel>();
  model->init();
  return model;
}

Ref<VXModel> VXModel::modelWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto model = std::make_shared<VXModel>();
  model->initWithJSONDictionary(jsonDictionary);
  return model;
}

void VXModel::resetFields() {
  objectUniqueIdIndexer_ = ObjectUniqueIdIndexer::indexer();
  functionUniqueIds_.clear();
  protocolUniqueIds_.clear();
  variables_.clear();
}

id VXModel::init() {
  // The fields and a fresh registry come before VXObject::init, and the model is indexed only
  // afterwards, so it lands in the new registry.
  resetFields();
  VXObject::init();
  objectUniqueIdIndexer()->setObject(selfRef());
  return self();
}

void VXModel::setVariablesSet(Variables variables) {
  variables_.clear();
  for (Ref<VXVariable>& variable : variables) insertUnlessEqual(variables_, std::move(variable));
}

void VXModel::save() {
  // Only a plain VXModel may reach this body. A subclass that did not override save stops here.
  if (objcClass() != staticClass()) fatalError("Need to implement save in subclass");
  if (Ref<VXCurrentApplication> application = VXCurrentApplication::current())
    application->archivedModelsIndexer()->setModel(selfRef());
}

std::vector<Ref<VXObject>> VXModel::functionsSet() const {
  std::vector<Ref<VXObject>> functions;
  // A model without functions needs no application to list none.
  if (functionUniqueIds_.empty()) return functions;
  Ref<VXCurrentApplication> application = requireCurrentApplication(*this, "functions");
  // Ids are visited in text order. When ids "a1" and "b2" name functions with equal signatures,
  // the one for "a1" is kept.
  for (const std::string& uniqueId : functionUniqueIds_) {
    Ref<VXObject> function = application->archivedFunctionsIndexer()->getFunctionWithKey(uniqueId);
    if (!function)
      fatalError(this->uniqueId() + " names the function " + uniqueId + ", which the application does not hold");
    insertUnlessEqual(functions, std::move(function));
  }
  return functions;
}

void VXModel::addFunction(const Ref<VXObject>& function) {
  // The function is archived before its id is recorded, so a later functionsSet can resolve it. An
  // id already present leaves the set unchanged, but the function is still stored and the model is
  // still saved.
  requireCurrentApplication(*this, "functions")->archivedFunctionsIndexer()->setFunction(function);
  functionUniqueIds_.insert(function->uniqueId());
  save();
}

Ref<VXObject> VXModel::functionWithFunctionInterface(const id& functionInterface) const {
  return functionMatching(functionInterface, functionsSet());
}

bool VXModel::isFunctionImplemented(const id& functionInterface) const {
  return functionWithFunctionInterface(functionInterface) != nullptr;
}

std::vector<Ref<VXProtocol>> VXModel::protocolsSet() const {
  std::vector<Ref<VXProtocol>> protocols;
  if (protocolUniqueIds_.empty()) return protocols;
  Ref<VXCurrentApplication> application = requireCurrentApplication(*this, "protocols");
  for (const std::string& uniqueId : protocolUniqueIds_) {
    Ref<VXProtocol> vxProtocol = application->archivedProtocolsIndexer()->getProtocolWithKey(uniqueId);
    if (!vxProtocol)
      fatalError(this->uniqueId() + " names the protocol " + uniqueId + ", which the application does not hold");
    insertUnlessEqual(protocols, std::move(vxProtocol));
  }
  return protocols;
}

bool VXModel::addProtocol(const VXProtocol& vxProtocol) {
  return protocolUniqueIds_.insert(vxProtocol.uniqueId()).second;
}

bool VXModel::removeProtocol(const VXProtocol& vxProtocol) {
  auto it = protocolUniqueIds_.find(vxProtocol.uniqueId());
  if (it == protocolUniqueIds_.end()) return false;
  protocolUniqueIds_.erase(it);
  return true;
}

bool VXModel::conformsToVXProtocol(const VXProtocol& vxProtocol) const {
  std::optional<VXProtocol::FunctionInterfaces> required = vxProtocol.allRequiredFunctionInterfacesSet();
  // A protocol without a required set is a broken invariant. An empty set conforms without
  // fetching functions, so no application is needed.
  if (!required) fatalError("The protocol " + vxProtocol.uniqueId() + " gives no set of required function interfaces");
  if (required->empty()) return true;
  // The functions are fetched once and reused for each required signature.
  std::vector<Ref<VXObject>> functions = functionsSet();
  return std::ranges::all_of(*required, [&](const Ref<VXFunctionInterface>& interface) {
    return functionMatching(interface, functions) != nullptr;
  });
}

std::vector<std::string> VXModel::allVariableNames() const {
  std::vector<std::string> names;
  names.reserve(variables_.size());
  for (const Ref<VXVariable>& variable : variables_) names.push_back(variable->displayName());
  // Plain string order compares bytes, so "Zeta" sorts before "alpha".
  std::ranges::sort(names);
  return names;
}

Ref<VXVariable> VXModel::getVariableWithName(std::string_view name) const {
  auto it = std::ranges::find_if(variables_, [&](const Ref<VXVariable>& v) { return v->displayName() == name; });
  return it == variables_.end() ? nullptr : *it;
}

Ref<VXVariable> VXModel::getVariableWithUniqueId(std::string_view uniqueId) const {
  auto it = std::ranges::find_if(variables_, [&](const Ref<VXVariable>& v) { return v->uniqueId() == uniqueId; });
  return it == variables_.end() ? nullptr : *it;
}

void VXModel::setVariable(const Ref<VXVariable>& variable) {
  if (!variable) fatalError("setVariable: of " + uniqueId() + " without a variable");
  // The old variable of the same display name is removed first, losing its delegate and registry
  // entry, so the new one does not sit beside an older namesake.
  removeVariableWithName(variable->displayName());
  insertUnlessEqual(variables_, variable);
  variable->setDidSetDelegate(selfRef());
  objectUniqueIdIndexer()->setObject(variable);
}

void VXModel::removeVariableWithName(std::string_view name) {
  Ref<VXVariable> variable = getVariableWithName(name);
  if (!variable) return;
  // std::erase compares the shared pointers, so only that very object is removed.
  std::erase(variables_, variable);
  variable->setDidSetDelegate(nullptr);
  objectUniqueIdIndexer()->remove(*variable);
}

void VXModel::variableValueDidSet(const Ref<VXVariable>& variable) {
  // A model without functions has no "didSet " function to look for.
  std::vector<Ref<VXObject>> functions = functionsSet();
  if (functions.empty()) return;
  // The variable supplies the signature of its did-set function. If nothing matches, nothing runs.
  Ref<VXObject> function = functionMatching(variable->didSetFunctionInterface(), functions);
  if (!function) return;
  const auto& invoke = VXModelHooks::shared().invokeFunction;
  // A matching function with no registered interpreter hook is a fatal error rather than a silent
  // skip.
  if (!invoke) fatalError("No interpreter is registered to run the function " + function->uniqueId());
  invoke(selfRef(), function, variable);
}

id VXModel::functionInterface(std::string_view selector) {
  const auto& lookup = VXModelHooks::shared().foundationFunctionInterface;
  // Without a registered lookup no selector has a signature, so respondsToSelector falls back to
  // the class's answer.
  return lookup ? lookup(selector) : nullptr;
}

bool VXModel::shouldAlwaysRespond(std::string_view selector) {
  const auto& lookup = VXModelHooks::shared().foundationShouldAlwaysRespond;
  return lookup && lookup(selector);
}

bool VXModel::respondsToSelector(std::string_view selector) const {
  id interface = functionInterface(selector);
  if (!interface) return VXObject::respondsToSelector(selector);
  // A mapped selector answers true only if the model implements its signature or the hook says it
  // must always respond. An unimplemented mapped selector answers false even if the class itself
  // implements it.
  return isFunctionImplemented(interface) || shouldAlwaysRespond(selector);
}
