#pragma once
// A reference, inside stored invocations, to a parameter of the running
// call: argument number n (from 0) or, with index -1, the object the
// function runs on. Resolved to a live object when the function runs.
// JSON form: {"parameterIndex": n}.
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

template <class T> class VXClassDeclaration;

class VXFunctionParameter : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXFunctionParameter, NSObject)
 public:
  /// The index that stands for the function's self object.
  static constexpr NSInteger VXFunctionParameterSelf = -1;

  VXFunctionParameter() = default;  // not initialised yet: use an initialiser or a factory
  Ref<VXFunctionParameter> initWithIndex(NSInteger index);
  static Ref<VXFunctionParameter> functionParameterWithIndex(NSInteger index);
  static Ref<VXFunctionParameter> forSelf();

  /// Reads {"parameterIndex": n}; a form without a numeric index stops with
  /// a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXFunctionParameter> functionParameterWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  NSInteger parameterIndex() const { return parameterIndex_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  /// Gives back its argument: lets an invocation hand an evaluated
  /// parameter to its return variable (the described method
  /// "method_returnValueOfFunctionParameter").
  static id returnValueOf(const id& value) { return value; }

  static void declareRuntimeFace(VXClassDeclaration<VXFunctionParameter>& d);

 private:
  NSInteger parameterIndex_ = 0;
};
