#pragma once
// Where a value that a block delivers goes when a method invocation action
// passes a block to a described method: each input of the block has its own
// event action parameter, whose binding names the destination. The action
// hands the block one statement per input, each calling the class operation
// "handleValueWithEventActionParameter:value:model:" with the parameter, the
// delivered value (a function parameter replaced when the block runs) and
// the model in which the action fired.
//
// By the parameter's binding:
// - a variable path of the model: that variable takes the value (none too);
// - a user function: it runs on the model with the value as its argument;
// - a view's unique id: the live view, when it takes updates from
//   variables, shows the value through a fresh variable of the parameter's
//   type;
// - anything else cannot store a value and is logged ("Not supported",
//   "Cannot edit Current User Backend").
// Nothing else is an error: a first argument that is no event action
// parameter, no binding, or a destination that is not found ends the call.
// The value is never converted.
//
// The parameter is reached at run time: its class by the runtime name
// "EventActionParameter", its binding through BindableObject and its type
// through the selector "parameterTypeDTO".
//
// Runtime class "EventActionParameterBlockMethodArgumentHandleValueHelper";
// its face is listed in docs/runtime-faces.md.
#include "Platform/Runtime/ObjCClass.h"

class VXMethod;
class VXModel;

class EventActionParameterBlockMethodArgumentHandleValueHelper : public NSObject {
  VX_OBJECT(EventActionParameterBlockMethodArgumentHandleValueHelper, NSObject)
 public:
  EventActionParameterBlockMethodArgumentHandleValueHelper() = default;

  /// The described method of the handler: object class EventActionParameter
  /// (this class while that is not registered), three arguments (nullable
  /// object, nullable object, non-null VXModel), no result. Made afresh.
  static Ref<VXMethod> method_handleValue();
  static void handleValue(const id& eventActionParameter, const id& value, const Ref<VXModel>& model);

  static void declareRuntimeFace(objc::ClassDeclaration<EventActionParameterBlockMethodArgumentHandleValueHelper>& d);
};
