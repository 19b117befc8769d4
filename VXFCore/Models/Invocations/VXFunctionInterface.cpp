/*
 * Holds a function's signature: the class it belongs to, its name, its argument descriptors and an
 * optional result descriptor. The argument list lives in a shared immutable vector, so
 * shareSignature lets another interface use the same descriptors without copying them. Equality
 * treats related classes (one derived from the other) as the same and compares descriptors by
 * position. The hash leaves the class out so that equal interfaces hash alike.
 */
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace {

bool sameDescriptor(const Ref<VXMethodArgument>& a, const Ref<VXMethodArgument>& b) {
  // Two missing descriptors are equal; a missing one never equals a present one.
  if (!a || !b) return !a && !b;
  return a->isEqual(b.get());
}

}  // namespace

id VXFunctionInterface::initWithClass(ObjCClass* objectClass, std::string functionName,
                                      std::optional<Arguments> functionArgumentsArray,
                                      Ref<VXMethodArgument> returnFunctionArgument) {
  objectClass_ = objectClass;
  functionName_ = std::move(functionName);
  functionArgumentsArray_ =
      std::make_shared<const Arguments>(functionArgumentsArray ? std::move(*functionArgumentsArray) : Arguments());
  returnFunctionArgument_ = std::move(returnFunctionArgument);
  return VXObject::init();
}

Ref<VXFunctionInterface> VXFunctionInterface::interfaceWithClass(ObjCClass* objectClass, std::string functionName,
                                                                 std::optional<Arguments> functionArgumentsArray,
                                                                 Ref<VXMethodArgument> returnFunctionArgument) {
  auto interface = std::make_shared<VXFunctionInterface>();
  interface->initWithClass(objectClass, std::move(functionName), std::move(functionArgumentsArray),
                           std::move(returnFunctionArgument));
  return interface;
}

void VXFunctionInterface::shareSignature(const VXFunctionInterface& other) {
  objectClass_ = other.objectClass_;
  functionName_ = other.functionName_;
  // The pointer is shared, not a copy of the list: both interfaces see the same descriptor
  // objects.
  functionArgumentsArray_ = other.functionArgumentsArray_;
  returnFunctionArgument_ = other.returnFunctionArgument_;
}

bool VXFunctionInterface::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXFunctionInterface*>(other);
  if (!that) return false;
  // Related classes: either is the other or derives from it.
  ObjCClass* a = objectClass_;
  ObjCClass* b = that->objectClass_;
  // A null class is related only to another null class.
  bool related = a == b || (a && b && (a->isSubclassOfClass(b) || b->isSubclassOfClass(a)));
  if (!related || functionName() != that->functionName()) return false;
  if (!sameDescriptor(returnFunctionArgument(), that->returnFunctionArgument())) return false;
  const Arguments& mine = functionArgumentsArray();
  const Arguments& theirs = that->functionArgumentsArray();
  // Descriptors are compared position by position, so the same descriptors in another order make
  // the interfaces unequal.
  if (mine.size() != theirs.size()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (!sameDescriptor(mine[i], theirs[i])) return false;
  return true;
}

size_t VXFunctionInterface::hash() const {
  // The class stays out: interfaces of related classes are equal.
  size_t hash = std::hash<std::string>()(functionName());
  // The argument hashes are combined with XOR. Equal interfaces have the same name and pairwise
  // equal descriptors, so they always get the same hash.
  for (const auto& argument : functionArgumentsArray()) hash ^= argument ? argument->hash() : 0;
  if (const auto& result = returnFunctionArgument()) hash ^= result->hash();
  return hash;
}

void VXFunctionInterface::declareRuntimeFace(objc::ClassDeclaration<VXFunctionInterface>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using F = VXFunctionInterface;
  d.method("objectClass", &F::objectClass);
  d.property("functionName", &F::functionName, &F::setFunctionName);
  d.property("functionArgumentsArray", &F::functionArgumentsArray, &F::setFunctionArgumentsArray);
  d.property("returnFunctionArgument", &F::returnFunctionArgument, &F::setReturnFunctionArgument);
  // Without arguments or a result.
  d.method(
      "initWithClass:andName:",
      +[](F* self, ObjCClass* cls, std::string name) { return self->initWithClass(cls, std::move(name)); });
  d.method("initWithClass:andName:andFunctionArgumentsArray:andReturnFunctionArgument:", &F::initWithClass);
}
