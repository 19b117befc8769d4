#pragma once
// Makes the platform block of one block argument: a block that returns
// nothing and runs stored statements each time it is called.
//
// A block of an interface without parameters takes no argument; its
// statements run with the parent parameters they already hold (those of
// the call that passed the block). A block of an interface with n
// parameters takes n objects; each call makes new call parameters from the
// kept self object and the n arguments (none travels as NSNull), so that
// the statements read argument i as function parameter i and the self
// object as the self parameter.
//
// Each call runs fresh copies of the statements (see freshCopy), so every
// call resolves its own parameters and placeholders, and calls on several
// threads or within one another do not share statement objects.
//
// One maker makes one block: asking again raises the platform exception
// "VXMethodBlockArgumentRecreateBlock" ("You cannot recreate the same block").
//
// Its face is listed in docs/runtime-faces.md.
#include <vector>

#include "Platform/Runtime/NSBlock.h"

class VXFunctionInterface;
class VXInvocation;

class VXBlockMethodArgumentMaker : public NSObject {
  VX_OBJECT(VXBlockMethodArgumentMaker, NSObject)
 public:
  using Invocations = std::vector<Ref<VXInvocation>>;

  VXBlockMethodArgumentMaker() = default;  // not initialised yet: use the initialiser

  /// Keeps the block's signature; no block yet. Answers the receiver.
  Ref<VXBlockMethodArgumentMaker> initWithBlockFunctionInterface(Ref<VXFunctionInterface> blockFuncInterface);

  /// Makes the block (see above) and answers where it is kept.
  const Ref<NSBlock>& generatedBlockForArgument(id invocationObject, Invocations invocations);

  const Ref<VXFunctionInterface>& blockFuncInterface() const { return blockFuncInterface_; }
  const Ref<NSBlock>& generatedBlock() const { return generatedBlock_; }

  /// A copy of a statement that a run may change without touching the
  /// original: method and function invocations are copied with their object
  /// and arguments, and the invocations nested in those (also inside lists
  /// and dictionaries) are copied the same way; variables, placeholders,
  /// parameters and other values are shared. A statement of another kind
  /// is copied when it answers copyWithZone:, else it is the original.
  static Ref<VXInvocation> freshCopy(const Ref<VXInvocation>& invocation);

  static void declareRuntimeFace(objc::ClassDeclaration<VXBlockMethodArgumentMaker>& d);

 private:
  Ref<VXFunctionInterface> blockFuncInterface_;
  Ref<NSBlock> generatedBlock_;
};
