#pragma once
// Describes a block slot of a described method: a completion or callback
// that the called code runs later, given in an app description as a list of
// statements. The block's own signature is a function interface, whose
// parameters the statements see as the parameters of a function call.
//
// Always kind 5, without class, model id or element class; canBeNil and the
// name are those given at creation. Made only by its own initialisers: the
// descriptor initialisers of the base are refused (a broken invariant).
//
// JSON form: the base keys and "blockFuncInterface" (the interface's
// dictionary). A block form read back is always nullable.
//
// Equality: the other object is a block descriptor with an equal interface
// (name, canBeNil and the maker take no part); the hash is the interface's.
//
// Its face is listed in docs/runtime-faces.md.
#include <vector>

#include "Platform/Runtime/NSBlock.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

class VXBlockMethodArgumentMaker;
class VXFunctionInterface;
class VXInvocation;

class VXBlockMethodArgument : public VXMethodArgument {
  VX_OBJECT(VXBlockMethodArgument, VXMethodArgument)
 public:
  using Invocations = std::vector<Ref<VXInvocation>>;

  VXBlockMethodArgument() = default;  // not initialised yet: use an initialiser

  /// The designated initialiser: kind 5, no class, the given nullability and
  /// name, no maker yet. Answers the receiver.
  virtual Ref<VXBlockMethodArgument> initWithBlockFunctionInterface(Ref<VXFunctionInterface> blockFuncInterface,
                                                                    bool canBeNil = false, Name name = std::nullopt);
  static Ref<VXBlockMethodArgument> blockMethodArgument(Ref<VXFunctionInterface> blockFuncInterface,
                                                        bool canBeNil = false, Name name = std::nullopt);

  // The base's designated initialisers make no block descriptor.
  Ref<VXMethodArgument> initWithArgumentClass(ObjCClass* argumentClass, VXMethodArgumentType type, bool canBeNil,
                                              Name name = std::nullopt) override;
  Ref<VXMethodArgument> initWithVxObjectUniqueId(std::string uniqueId, bool canBeNil,
                                                 Name name = std::nullopt) override;
  Ref<VXMethodArgument> initWithArrayArgumentClass(ObjCClass* elementClass, bool canBeNil,
                                                   Name name = std::nullopt) override;
  Ref<VXMethodArgument> initWithArrayVXObjectUniqueId(std::string uniqueId, bool canBeNil,
                                                      Name name = std::nullopt) override;

  const Ref<VXFunctionInterface>& blockFuncInterface() const { return blockFuncInterface_; }
  Ref<VXMethodArgument> copyDescriptor() const override;
  /// The maker of the last block generated; none before the first.
  virtual const Ref<VXBlockMethodArgumentMaker>& blockMethodArgumentMaker() const { return blockMethodArgumentMaker_; }
  virtual void setBlockMethodArgumentMaker(Ref<VXBlockMethodArgumentMaker> maker) {
    blockMethodArgumentMaker_ = std::move(maker);
  }

  /// A new block that runs `invocations` with `invocationObject` as their
  /// self object. Every request makes a new maker (kept as
  /// blockMethodArgumentMaker), so a statement that passes a block may run
  /// any number of times. Answers where that maker keeps the block.
  virtual const Ref<NSBlock>& generatedBlockForArgument(id invocationObject, Invocations invocations);

  Ref<NSMutableDictionary> jsonDictionary() const override;
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXBlockMethodArgument>& d);

 private:
  Ref<VXFunctionInterface> blockFuncInterface_;
  Ref<VXBlockMethodArgumentMaker> blockMethodArgumentMaker_;
};
