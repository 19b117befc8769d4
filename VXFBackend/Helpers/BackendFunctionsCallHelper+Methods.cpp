/*
 * Registers the functions call helper's runtime face: its initialiser, properties and instance
 * methods, plus one described class method that the designer shows as "Call Server Function with
 * Function Name". That class method reaches the current application's helper through a free
 * function. When there is no current application, the free function reports this on the error
 * block and makes no call.
 */
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"

namespace {

using CallHelper = BackendFunctionsCallHelper;

/// The error block's text when no application is running.
constexpr const char* NoCurrentApplicationForFunctionsMessage =
    "Server functions can be called only while an application runs";

// Forwards to the current application's helper. With no helper, the error block still runs later
// on the main queue, as the helper's own completions do, so the caller sees the same timing either
// way. With no error block as well, nothing happens.
void callOnCurrentApplicationsHelper(const std::string& functionName, const Ref<VXModel>& dataModel,
                                     const Ref<VXModel>& resultModel, CallHelper::SuccessBlock successBlock,
                                     CallHelper::ErrorBlock errorBlock) {
  Ref<CallHelper> helper = CallHelper::current();
  if (!helper) {
    if (errorBlock)
      DispatchQueue::main().async(
          [errorBlock = std::move(errorBlock)] { errorBlock(NoCurrentApplicationForFunctionsMessage); });
    return;
  }
  helper->callBackendFunction(functionName, dataModel, resultModel, std::move(successBlock), std::move(errorBlock));
}

}  // namespace

void BackendFunctionsCallHelper::declareRuntimeFace(VXClassDeclaration<CallHelper>& d) {
  using A = VXMethodArgument;
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithApplication:", &CallHelper::initWithApplication);
  d.property("application", &CallHelper::application, &CallHelper::setApplication);
  // The getter answers a reference to the stored client, so this lambda turns it into a value the
  // runtime face can return.
  d.property(
      "overridenFunctions", +[](CallHelper* helper) -> Ref<FIRFunctions> { return helper->overridenFunctions(); },
      &CallHelper::setOverridenFunctions);
  d.method("functions", &CallHelper::functions);
  d.method("callBackendFunctionWithFunctionName:dataModel:resultModel:successBlock:errorBlock:",
           &CallHelper::callBackendFunction);
  d.method(
      "fillResultModel:from:", +[](CallHelper* helper, const VXModel& resultModel, const NSDictionary& data) {
        helper->fillResultModel(resultModel, data);
      });

  // The success block takes no inputs. It passes true here, where the push helper's blocks that
  // cannot be nil pass false.
  auto successBlock = VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "Success Block",
                                              VXFunctionInterface::Arguments{}),
      true, "Success Block");
  // The error block takes one nullable text, since the helper runs it without a message for an
  // unreadable answer or for a refusal with no text "error".
  auto errorBlock = VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "Error Block",
                                              VXFunctionInterface::Arguments{A::nullableNSString("Error Message")}),
      true, "Error Block");
  // The arguments follow the free function's order: name, data model, result model, then the two
  // blocks.
  d.classMethod(
       "callBackendFunctionFromVXApplicationsBackendFunctionsCallHelperWithFunctionName:dataModel:"
       "resultModel:successBlock:errorBlock:",
       &callOnCurrentApplicationsHelper)
      .described("method_callBackendFunction",
                 {A::notNullNSStringClass("Function Name"), A::nullableClass(VXModel::staticClass(), "Call Parameters"),
                  A::nullableClass(VXModel::staticClass(), "Result"), successBlock, errorBlock})
      .displayed("Call Server Function with Function Name");
}
