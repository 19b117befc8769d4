/*
 * Keeps a protocol's required and optional signatures as two vectors used as ordered sets. The
 * helpers compare with VXFunctionInterface::isEqual, so insert skips a signature equal to one
 * already present, and erase removes every equal one. The setters pass their input through
 * distinct. setFunctionInterface first erases the signature from the other set, so it moves a
 * signature between the sets rather than copying it. Equality and hash both use only the display
 * name, so they agree.
 */
#include "VXFCore/Models/VXProtocol/VXProtocol.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"

namespace {

using Interfaces = VXProtocol::FunctionInterfaces;

bool contains(const Interfaces& interfaces, const VXFunctionInterface& interface) {
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [&](const Ref<VXFunctionInterface>& element) { return element->isEqual(&interface); });
}

void insert(Interfaces& interfaces, const Ref<VXFunctionInterface>& interface) {
  // Keeps the first of equal signatures: inserting B equal to an existing A leaves A in place and
  // B out.
  if (!contains(interfaces, *interface)) interfaces.push_back(interface);
}

void erase(Interfaces& interfaces, const VXFunctionInterface& interface) {
  std::erase_if(interfaces, [&](const Ref<VXFunctionInterface>& element) { return element->isEqual(&interface); });
}

/// The interfaces without repeats (and without none), first one kept.
Interfaces distinct(Interfaces interfaces) {
  Interfaces result;
  result.reserve(interfaces.size());
  // Null entries are skipped; for example [A, null, A', B], with A' equal to A, gives [A, B].
  for (auto& interface : interfaces)
    if (interface) insert(result, interface);
  return result;
}

}  // namespace

id VXProtocol::init() {
  // Both sets are cleared before the base init, so reinitialising an object leaves no old
  // signatures.
  optionalFunctionInterfaces_.clear();
  requiredFunctionInterfaces_.clear();
  return VXObject::init();
}

Ref<VXProtocol> VXProtocol::emptyProtocol() {
  auto protocol = std::make_shared<VXProtocol>();
  protocol->init();
  return protocol;
}

void VXProtocol::setFunctionInterface(const Ref<VXFunctionInterface>& functionInterface, bool asRequired) {
  if (!functionInterface) fatalError("VXProtocol setFunctionInterface:asRequired: without a function interface");
  // Example: S is in the optional set and asRequired is true. S leaves the optional set, then
  // joins the required one unless an equal signature is already there.
  erase(asRequired ? optionalFunctionInterfaces_ : requiredFunctionInterfaces_, *functionInterface);
  insert(asRequired ? requiredFunctionInterfaces_ : optionalFunctionInterfaces_, functionInterface);
}

void VXProtocol::remove(const Ref<VXFunctionInterface>& functionInterface) {
  if (!functionInterface) fatalError("VXProtocol removeFunctionInterface: without a function interface");
  erase(optionalFunctionInterfaces_, *functionInterface);
  erase(requiredFunctionInterfaces_, *functionInterface);
}

// The base answers its own set and never none; arrayOf treats none from an override as fatal.
std::optional<Interfaces> VXProtocol::allOptionalFunctionInterfacesSet() const { return optionalFunctionInterfaces_; }

std::optional<Interfaces> VXProtocol::allRequiredFunctionInterfacesSet() const { return requiredFunctionInterfaces_; }

void VXProtocol::setOptionalFunctionInterfacesSet(FunctionInterfaces interfaces) {
  optionalFunctionInterfaces_ = distinct(std::move(interfaces));
}

void VXProtocol::setRequiredFunctionInterfacesSet(FunctionInterfaces interfaces) {
  requiredFunctionInterfaces_ = distinct(std::move(interfaces));
}

bool VXProtocol::isEqual(const NSObject* other) const {
  auto protocol = dynamic_cast<const VXProtocol*>(other);
  return protocol && protocol->displayName() == displayName();
}

size_t VXProtocol::hash() const { return std::hash<std::string>()(displayName()); }

void VXProtocol::declareRuntimeFace(objc::ClassDeclaration<VXProtocol>& d) {
  d.method("setFunctionInterface:asRequired:", &VXProtocol::setFunctionInterface);
  d.method("removeFunctionInterface:", &VXProtocol::remove);
  d.method("allOptionalFunctionInterfacesSet", &VXProtocol::allOptionalFunctionInterfacesSet);
  d.method("allRequiredFunctionInterfacesSet", &VXProtocol::allRequiredFunctionInterfacesSet);
}
