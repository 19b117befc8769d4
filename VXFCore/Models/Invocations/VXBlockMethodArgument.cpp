/*
 * Implements the block-slot descriptor. The initialiser sets kind, nullability and name through
 * the base initialiser, then keeps the function interface; the base's four descriptor initialisers
 * end the process with a fatal error instead. Each request for a block builds a new
 * VXBlockMethodArgumentMaker from the kept interface, stores it and lets it build the block.
 * Copying, the JSON form, equality and the hash all work from the interface.
 */
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"

namespace {

// Shared by the four refused initialisers; the message names the selector so the refused call can
// be told apart.
[[noreturn]] void refuseBaseInitialiser(const char* selector) {
  fatalError(std::string(selector) + " is not available on VXBlockMethodArgument");
}

}  // namespace

// The copy gets the base fields through copyFieldsTo and shares the same interface object; no
// maker is carried over, so the copy makes its own on its first request.
Ref<VXMethodArgument> VXBlockMethodArgument::copyDescriptor() const {
  auto copy = std::make_shared<VXBlockMethodArgument>();
  copyFieldsTo(*copy);
  copy->blockFuncInterface_ = blockFuncInterface_;
  return copy;
}

Ref<VXBlockMethodArgument> VXBlockMethodArgument::initWithBlockFunctionInterface(
    Ref<VXFunctionInterface> blockFuncInterface, bool canBeNil, Name name) {
  // Checked before any field is set, so a missing interface never leaves a half-initialised
  // descriptor.
  if (!blockFuncInterface) fatalError("VXBlockMethodArgument needs the block's function interface");
  // Qualified call to the base version: the override in this class is the refused one, and a
  // virtual call would end in fatalError.
  VXMethodArgument::initWithArgumentClass(nullptr, VXMethodArgumentTypeBlock, canBeNil, std::move(name));
  blockFuncInterface_ = std::move(blockFuncInterface);
  // A receiver initialised again drops any maker it held before.
  blockMethodArgumentMaker_ = nullptr;
  return selfRef();
}

Ref<VXBlockMethodArgument> VXBlockMethodArgument::blockMethodArgument(Ref<VXFunctionInterface> blockFuncInterface,
                                                                      bool canBeNil, Name name) {
  // Creation and initialisation in one step; a null interface reaches the same fatal error.
  return std::make_shared<VXBlockMethodArgument>()->initWithBlockFunctionInterface(std::move(blockFuncInterface),
                                                                                   canBeNil, std::move(name));
}

Ref<VXMethodArgument> VXBlockMethodArgument::initWithArgumentClass(ObjCClass*, VXMethodArgumentType, bool, Name) {
  refuseBaseInitialiser("initWithArgumentClass:andType:andCanBeNil:andName:");
}

Ref<VXMethodArgument> VXBlockMethodArgument::initWithVxObjectUniqueId(std::string, bool, Name) {
  refuseBaseInitialiser("initWithVxObjectUniqueId:andCanBeNil:andName:");
}

Ref<VXMethodArgument> VXBlockMethodArgument::initWithArrayArgumentClass(ObjCClass*, bool, Name) {
  refuseBaseInitialiser("initWithArrayArgumentClass:andCanBeNil:andName:");
}

Ref<VXMethodArgument> VXBlockMethodArgument::initWithArrayVXObjectUniqueId(std::string, bool, Name) {
  refuseBaseInitialiser("initWithArrayVXObjectUniqueId:andCanBeNil:andName:");
}

const Ref<NSBlock>& VXBlockMethodArgument::generatedBlockForArgument(id invocationObject, Invocations invocations) {
  // A maker makes one block; a new request (the statement passing the block
  // runs again) gets a new maker.
  setBlockMethodArgumentMaker(
      std::make_shared<VXBlockMethodArgumentMaker>()->initWithBlockFunctionInterface(blockFuncInterface_));
  // A missing self object is handed on as the NSNull singleton, so the maker always gets a value;
  // the reference answered lives in the new maker.
  return blockMethodArgumentMaker()->generatedBlockForArgument(
      invocationObject ? std::move(invocationObject) : id(NSNull::null()), std::move(invocations));
}

Ref<NSMutableDictionary> VXBlockMethodArgument::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXMethodArgument::jsonDictionary();
  // Added only when an interface is present.
  if (blockFuncInterface_) json->setObject(blockFuncInterface_->jsonDictionary(), "blockFuncInterface");
  return json;
}

bool VXBlockMethodArgument::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXBlockMethodArgument*>(other);
  // Any object that is not a block descriptor, including null, compares unequal; isEqualObjects
  // decides on the two interfaces.
  return that && isEqualObjects(blockFuncInterface_, that->blockFuncInterface_);
}

// Zero without an interface; since equality also rests only on the interface, equal descriptors
// hash alike.
size_t VXBlockMethodArgument::hash() const { return blockFuncInterface_ ? blockFuncInterface_->hash() : 0; }

void VXBlockMethodArgument::declareRuntimeFace(objc::ClassDeclaration<VXBlockMethodArgument>& d) {
  using B = VXBlockMethodArgument;
  d.method("initWithBlockFunctionInterface:andCanBeNil:andName:", &B::initWithBlockFunctionInterface);
  // The short selector uses the defaults: not nullable, no name.
  d.method(
      "initWithBlockFunctionInterface:", +[](B* self, Ref<VXFunctionInterface> interface) {
        return self->initWithBlockFunctionInterface(std::move(interface));
      });
  d.method("blockFuncInterface", &B::blockFuncInterface);
  // Read-write, so runtime code may also replace the kept maker.
  d.property("blockMethodArgumentMaker", &B::blockMethodArgumentMaker, &B::setBlockMethodArgumentMaker);
  d.method("generatedBlockForArgumentWithInvocationObject:andInvocations:", &B::generatedBlockForArgument);
}
