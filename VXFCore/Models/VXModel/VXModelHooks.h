#pragma once
// What models and variables need of the two subsystems built on top of
// them, which fill these in when they register:
//
// - the interpreter: making function signatures (VXFunctionInterface) and
//   running a user function (VXFunctionInvocation);
// - the UIKit delegate bridge: the signature of the user function that
//   answers a UIKit delegate or data-source selector, asked of the foundation
//   protocol classes in their fixed order, and whether a selector must be
//   answered even without such a function.
//
// Signatures and functions cross as objects: signatures compare with
// isEqual under signature equality, and functions (VXFunction) are
// signatures. Until the interpreter is registered, a model whose
// application holds user functions cannot look them up; until the bridge is
// registered, models answer respondsToSelector: as plain objects.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class VXMethodArgument;
class VXModel;
class VXObject;

struct VXModelHooks {
  /// VXFunctionInterface(with:andName:andFunctionArgumentsArray:andReturnFunctionArgument:).
  std::function<id(ObjCClass* objectClass, const std::string& functionName,
                   const std::vector<Ref<VXMethodArgument>>& arguments, const Ref<VXMethodArgument>& returnArgument)>
      makeFunctionInterface;
  /// Runs `function` at once on `object` with one optional argument and no
  /// return variable: VXFunctionInvocation(object:andFunction:andArgument:
  /// andReturnValueVariable:) and invoke().
  std::function<void(const Ref<VXModel>& object, const Ref<VXObject>& function, const id& argument)> invokeFunction;

  /// The signature the foundation protocol classes assign to a selector
  /// (the first class that maps it wins), or none.
  std::function<id(std::string_view selector)> foundationFunctionInterface;
  /// Whether a foundation protocol class requires an answer to the selector
  /// even without a matching function.
  std::function<bool(std::string_view selector)> foundationShouldAlwaysRespond;

  /// The hooks in use (one set for the process; main thread only).
  static VXModelHooks& shared();
};
