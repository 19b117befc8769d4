#pragma once
// The frame of one call of a user function: the evaluated object the
// function runs on ("self"), the evaluated arguments and the index of live
// objects that placeholders in the body resolve against. A function
// invocation makes one per run and lends it to each body statement while
// that statement runs; a block that runs stored invocations makes one per
// call. A frame never changes once made.
//
// Adopts HasObjectUniqueIdIndexerProtocol through objectUniqueIdIndexer. Its
// face is listed in docs/runtime-faces.md.
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class ObjectUniqueIdIndexer;
class VXFunctionParameter;
class VXInvocation;

class VXEvaluatedFunctionInvocationParameters : public NSObject {
  VX_OBJECT(VXEvaluatedFunctionInvocationParameters, NSObject)
 public:
  VXEvaluatedFunctionInvocationParameters() = default;  // not initialised yet: use an initialiser

  /// Evaluates the object and the arguments that a function invocation
  /// holds: an invocation among them is run and replaced by its result
  /// (none as the object stays none; none as an argument becomes NSNull),
  /// anything else, a variable included, is taken as it is. The index is
  /// the evaluated object's own, else that of the model a variable object
  /// holds, else a new empty one. Answers the receiver.
  virtual Ref<VXEvaluatedFunctionInvocationParameters> initWithFunctionInvocation(
      const VXInvocation& functionInvocation);
  /// Takes the object and the arguments as they are; the index is the
  /// object's own, else a new empty one. Answers the receiver.
  virtual Ref<VXEvaluatedFunctionInvocationParameters> initWithInvocationObject(id invocationObject,
                                                                                std::vector<id> argumentsArray);
  /// The evaluated object for index -1, the evaluated argument at the
  /// parameter's index otherwise. An index that names no argument answers
  /// NSNull (a missing value) and logs an error.
  virtual id evaluatedObjectForFunctionParameter(const VXFunctionParameter& functionParameter) const;

  const Ref<ObjectUniqueIdIndexer>& objectUniqueIdIndexer() const { return objectUniqueIdIndexer_; }
  const id& invocationObject() const { return invocationObject_; }
  const std::vector<id>& argumentsArray() const { return argumentsArray_; }

  /// The live-object index of an object that adopts
  /// HasObjectUniqueIdIndexerProtocol, or none.
  static Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexerOf(const id& object);

  static void declareRuntimeFace(objc::ClassDeclaration<VXEvaluatedFunctionInvocationParameters>& d);

 private:
  Ref<ObjectUniqueIdIndexer> objectUniqueIdIndexer_;
  id invocationObject_;
  std::vector<id> argumentsArray_;
};
