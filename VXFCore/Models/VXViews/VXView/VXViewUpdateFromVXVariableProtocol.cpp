/*
 * Routes a view's updates and support checks to the conformance its class adopted through `adopt`.
 * The conformances are kept in a table keyed by class that lasts for the whole process. A lookup
 * walks from the view's class up through its superclasses, so a subclass uses its nearest
 * ancestor's entry. Each requirement is called in C++ when the conformance supplies a function,
 * and is otherwise sent as the selector the header names. A view whose class chain has no entry
 * can still answer "updateUsingVXVariable:" itself, and it is sent that message first.
 */
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

using Requirements = VXViewUpdateFromVXVariableProtocol::Requirements;

/// The conformances adopted with `adopt`, by class; one answered by
/// messages is kept with empty requirements. Classes live for the whole
/// run, and so does the table.
struct Conformances {
  // Guards byClass: keep and conformanceOf each hold it for their whole access to the table.
  std::mutex mutex;
  // Keyed by the runtime class pointer. Adopting the same class again replaces its entry, because
  // keep assigns through operator[].
  std::unordered_map<const ObjCClass*, Requirements> byClass;
};

Conformances& conformances() {
  // Built on the first call with C++'s thread-safe static initialisation, and never deleted.
  static auto* const instance = new Conformances();
  return *instance;
}

void keep(ObjCClass* cls, Requirements requirements) {
  // The runtime protocol is added before the entry is stored, so the runtime reports the
  // conformance for both kinds of adoption.
  cls->addProtocol(VXViewUpdateFromVXVariableProtocol::protocol());
  Conformances& all = conformances();
  std::lock_guard lock(all.mutex);
  all.byClass[cls] = requirements;
}

/// The conformance of the view's class or of its nearest superclass that
/// has one; none for a class that adopted the protocol by name alone.
std::optional<Requirements> conformanceOf(const NSObject& view) {
  const ObjCClass* cls = view.objcClass();
  cls->declareFace();  // a conformance is adopted when its class is declared
  Conformances& all = conformances();
  std::lock_guard lock(all.mutex);
  // Example: view class B is a subclass of A, and A adopted with requirements R. The loop misses
  // B, finds A and answers R. With no adopted ancestor the loop ends at a null superclass and
  // answers nullopt.
  for (; cls; cls = cls->superclass())
    if (auto found = all.byClass.find(cls); found != all.byClass.end()) return found->second;
  return std::nullopt;
}

// The one-argument `adopt` stores empty requirements whose updateUsingValue is null, so those
// views are sent "updateUsingValue:". Views with no conformance at all are sent it too.
void updateThrough(const std::optional<Requirements>& conformance, const id& view, const id& value) {
  if (conformance && conformance->updateUsingValue) conformance->updateUsingValue(*view, value);
  else objc::send<void>(view, "updateUsingValue:", value);
}

}  // namespace

ObjCProtocol* VXViewUpdateFromVXVariableProtocol::protocol() {
  // Looked up by name on the first call and cached for the rest of the process.
  static ObjCProtocol* const instance = objc::protocol("VXViewUpdateFromVXVariableProtocol");
  return instance;
}

// Both function pointers are null here, so each requirement falls back to its message.
void VXViewUpdateFromVXVariableProtocol::adopt(ObjCClass* cls) { keep(cls, {}); }

void VXViewUpdateFromVXVariableProtocol::adopt(ObjCClass* cls, Requirements requirements) { keep(cls, requirements); }

void VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(const id& view, const Ref<VXVariable>& variable) {
  const std::optional<Requirements> conformance = conformanceOf(*view);
  // Only a view with no entry anywhere in its class chain gets this route; an adopted conformance
  // always goes through updateThrough.
  if (!conformance && view->objcClass()->instancesRespondToSelector("updateUsingVXVariable:")) {
    objc::send<void>(view, "updateUsingVXVariable:", variable);
    return;
  }
  // A null variable hands an empty id as the value.
  updateThrough(conformance, view, variable ? variable->value() : id());
}

void VXViewUpdateFromVXVariableProtocol::updateUsingValue(const id& view, const id& value) {
  updateThrough(conformanceOf(*view), view, value);
}

bool VXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromClass(const id& view, ObjCClass* cls,
                                                                          bool isArray) {
  // The C++ answer is used when it is supplied. Otherwise the view is asked by message, with the
  // class object, or an empty id for a null class.
  if (std::optional<Requirements> conformance = conformanceOf(*view);
      conformance && conformance->isSupportingUpdateValueFromClass)
    return conformance->isSupportingUpdateValueFromClass(cls, isArray);
  return objc::send<bool>(view, "isSupportingUpdateValueFromClass:isArray:", cls ? cls->self() : id(), isArray);
}

bool VXViewUpdateFromVXVariableProtocol::isSupportingUpdateValueFromVariable(const id& view,
                                                                             const VXVariable& variable) {
  // arrayClass is checked before variableClass, so a variable that has both is asked about as a
  // list, with isArray true.
  if (ObjCClass* elementClass = variable.arrayClass())
    return isSupportingUpdateValueFromClass(view, elementClass, true);
  ObjCClass* variableClass = variable.variableClass();
  // A non-list variable without a class stops the process here.
  if (!variableClass) fatalError(kFoundNilWhileImplicitlyUnwrapping);
  return isSupportingUpdateValueFromClass(view, variableClass, false);
}
