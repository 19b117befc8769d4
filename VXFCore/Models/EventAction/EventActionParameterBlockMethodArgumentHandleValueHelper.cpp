/*
 * Implements the handler of block values: handleValue checks by runtime name that its first
 * argument is an event action parameter, reads the parameter's binding through BindableObject and
 * dispatches on the binding's kind to one of three local routines that write a variable, call a
 * user function or update a view. method_handleValue builds the described method through which
 * action code reaches handleValue, and declareRuntimeFace publishes both as class operations.
 */
#include "VXFCore/Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"

#include <type_traits>
#include <variant>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/BindableValues/BindableObject.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

namespace {

using Binding = BindableValuePlaceholderEnum;

// A path that names no variable in the model ends the call without a log; a null value is stored
// as it is.
void storeInVariable(const std::string& path, const id& value, const VXModel& model) {
  if (Ref<VXVariable> variable = VXVariablePath::getVariableIfExists(path, model)) variable->setValue(value);
}

// Without a current application, or when the archived functions indexer has no VXFunction under
// that id (an entry of another class counts as absent), nothing runs. The invocation takes the
// model as its object and the value as its argument and runs at once.
void runFunction(const std::string& functionUniqueId, const id& value, const Ref<VXModel>& model) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) return;
  auto function = cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(functionUniqueId));
  if (!function) return;
  VXFunctionInvocation::functionInvocationWithObjectAndArgument(model, std::move(function), value)->invoke();
}

// The view is looked up through the model's unique-id indexer, so only objects registered in this
// model are found.
void showInView(const std::string& viewUniqueId, const id& value, const id& parameter, const VXModel& model) {
  Ref<ObjectUniqueIdIndexer> indexer = model.objectUniqueIdIndexer();
  Ref<VXObject> view = indexer ? indexer->actualObject(viewUniqueId) : nullptr;
  if (!view || !view->conformsToProtocol(VXViewUpdateFromVXVariableProtocol::protocol())) return;
  // The parameter arrives untyped, so its type is read by sending the selector; an object that
  // does not answer it gives no type.
  auto type = parameter->respondsToSelector("parameterTypeDTO")
                  ? cast<SelectParameterTypeDTO>(objc::send(parameter, "parameterTypeDTO"))
                  : nullptr;
  // A type that is not an array is handled like a missing one: it is logged and the view is left
  // as it was.
  if (!type || !type->isArray()) {
    VXFLog::log()->error("A block value for view " + viewUniqueId + " has no parameter type to show it with");
    return;
  }
  // The variable is fresh, with no owner and an empty name, and only carries the value into the
  // view update.
  Ref<VXVariable> variable = VXVariable::updateOrInit(nullptr, type, std::string());
  variable->setValue(value);
  VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(view, variable);
}

}  // namespace

// Built anew on every call; the object class falls back to this helper's class while the parameter
// class is not registered.
Ref<VXMethod> EventActionParameterBlockMethodArgumentHandleValueHelper::method_handleValue() {
  ObjCClass* parameterClass = NSClassFromStringVexluneSafe(CoreClassNames::EventActionParameter);
  return VXMethod::methodWithObjectClass(parameterClass ? parameterClass : staticClass(), std::nullopt,
                                         "handleValueWithEventActionParameter:value:model:",
                                         {VXMethodArgument::nullableClassMethodArgument(NSObject::staticClass()),
                                          VXMethodArgument::nullableClassMethodArgument(NSObject::staticClass()),
                                          VXMethodArgument::notNullClassMethodArgument(VXModel::staticClass())});
}

void EventActionParameterBlockMethodArgumentHandleValueHelper::handleValue(const id& eventActionParameter,
                                                                           const id& value, const Ref<VXModel>& model) {
  ObjCClass* parameterClass = NSClassFromStringVexluneSafe(CoreClassNames::EventActionParameter);
  // Any of these four cases ends the call silently: a null parameter, an unregistered parameter
  // class, an object of another class or a null model.
  if (!eventActionParameter || !parameterClass || !eventActionParameter->isKindOfClass(parameterClass) || !model)
    return;
  // The dynamic_cast works on the untyped id; an object that is not a BindableObject counts as
  // unbound.
  auto bindable = dynamic_cast<const BindableObject*>(eventActionParameter.get());
  std::optional<Binding> binding = bindable ? bindable->getCurrentBindableValuePlaceholder() : std::nullopt;
  if (!binding) return;
  // The place object lives until the function returns, so it covers the whole dispatch below.
  const FailureInjection::NativePlace place(
      "an event action's block value: the parameter's variable, function or view");
  // Each alternative of the binding gets its branch at compile time; a kind not named here falls
  // to the final else and is logged as not supported.
  std::visit(
      [&](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, Binding::ModelVariablePath>) {
          storeInVariable(kind.path, value, *model);
        } else if constexpr (std::is_same_v<Kind, Binding::Function>) {
          runFunction(kind.functionUniqueId, value, model);
        } else if constexpr (std::is_same_v<Kind, Binding::VxView>) {
          showInView(kind.vxViewUniqueId, value, eventActionParameter, *model);
        } else if constexpr (std::is_same_v<Kind, Binding::CurrentUserBackend>) {
          VXFLog::log()->error("Cannot edit Current User Backend");
        } else {
          VXFLog::log()->error("Not supported");
        }
      },
      binding->kind());
}

void EventActionParameterBlockMethodArgumentHandleValueHelper::declareRuntimeFace(
    objc::ClassDeclaration<EventActionParameterBlockMethodArgumentHandleValueHelper>& d) {
  using H = EventActionParameterBlockMethodArgumentHandleValueHelper;
  // Instances are plain; the useful operations are the class methods declared below.
  d.method("init", &H::selfRef);  // a plain instance: what it offers are class operations
  d.classMethod("handleValueWithEventActionParameter:value:model:", &H::handleValue);
  // Its entry names the parameter class, not this one, so it is built here
  // rather than declared as a described method of this class.
  d.classMethod("method_handleValue", &H::method_handleValue);
}
