/*
 * Sends the data model's values to a named callable function of the application's backend app,
 * then reads the answer. On success it fills the result model and runs the success block;
 * otherwise it runs the error block. callBackendFunction builds the call data with
 * functionCallData, then picks the client through functions(): a test override, or the client of
 * the application's backend app. The completion checks the answer's shape with
 * functionAnswerDictionary. Failures found before the call are reported later on the main queue,
 * never inside the call.
 */
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"

#include <utility>

#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

using CallHelper = BackendFunctionsCallHelper;

/// The call data of a model: its variables that hold a value, by name;
/// none when there are none. A value the call cannot carry answers the
/// variable's name in `refused`.
id functionCallData(const Ref<VXModel>& model, std::string& refused) {
  // No model means a call without data, not an error, and refused stays empty.
  if (!model) return nullptr;
  std::vector<NSDictionary::Entry> entries;
  for (const std::string& name : model->allVariableNames()) {
    Ref<VXVariable> variable = model->getVariableWithName(name);
    id value = variable ? variable->value() : nullptr;
    if (!value) continue;
    // Each value is tried as JSON on its own, with fragments allowed so a lone text or number
    // passes. The first value that fails stops the loop, names its variable and drops the entries
    // collected so far.
    if (!NSJSONSerialization::dataWithJSONObject(value, NSJSONSerialization::WritingFragmentsAllowed)) {
      refused = name;
      return nullptr;
    }
    entries.push_back({NSString::stringWithUTF8String(name), std::move(value)});
  }
  // A model whose variables all hold no value gives no data, the same as no model.
  if (entries.empty()) return nullptr;
  return std::make_shared<NSDictionary>(std::move(entries));
}

/// A dictionary whose keys are all texts; none for anything else.
const NSDictionary* functionAnswerDictionary(const id& object) {
  // The client may decode the answer into any object, so both the dictionary and each of its keys
  // are checked. One key that is not text rejects the whole dictionary.
  const auto* dictionary = dynamic_cast<const NSDictionary*>(object.get());
  if (!dictionary) return nullptr;
  for (const auto& entry : dictionary->entries())
    if (!dynamic_cast<const NSString*>(entry.key.get())) return nullptr;
  return dictionary;
}

}  // namespace

// Builds and initialises the helper in one step. The helper holds the application only weakly, so
// the caller must keep the application alive.
Ref<CallHelper> CallHelper::helperWithApplication(const Ref<VXApplication>& application) {
  auto helper = std::make_shared<CallHelper>();
  helper->initWithApplication(application);
  return helper;
}

id CallHelper::initWithApplication(const Ref<VXApplication>& application) {
  application_ = application;
  return self();
}

void CallHelper::setOverridenFunctions(Ref<FIRFunctions> functions) {
  overridenFunctions_ = std::move(functions);
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
}

Ref<FIRFunctions> CallHelper::functions() const {
  // The override counts only while tests run, so a stored one is ignored elsewhere. Without a
  // backend app for the application, or once the application is gone, the answer is none.
  if (overridenFunctions_ && VXFRunningTestsHelper::isRunningTests()) return overridenFunctions_;
  Ref<FIRApp> app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application());
  return app ? FIRFunctions::functionsForApp(app) : nullptr;
}

Ref<CallHelper> CallHelper::current() {
  Ref<VXApplication> application = VXApplication::current();
  if (!application) return nullptr;
  // The helper comes from the application's extra helpers, not from a stored instance.
  return VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendFunctionsCallHelper)
      .getHelperAs<CallHelper>(*application);
}

void CallHelper::callBackendFunction(const std::string& functionName, const Ref<VXModel>& dataModel,
                                     const Ref<VXModel>& resultModel, SuccessBlock successBlock,
                                     ErrorBlock errorBlock) {
  // Moves the error block into the queued closure. It is called only on paths that return right
  // after it, so the moved-from block is never used again.
  auto failLater = [&errorBlock](std::string message) {
    if (errorBlock)
      DispatchQueue::main().async([errorBlock = std::move(errorBlock), message = std::move(message)] {
        const FailureInjection::NativePlace place("a backend function not called: the error block");
        errorBlock(message);
      });
  };
  std::string refused;
  id data = functionCallData(dataModel, refused);
  // A non-empty name means a value could not be sent. For example, a variable "photo" holding an
  // image gives "The variable \"photo\" holds a value that cannot be sent…", and no call is made.
  if (!refused.empty()) {
    failLater("The variable \"" + refused +
              "\" holds a value that cannot be sent to a server function (only texts, numbers, booleans, lists "
              "and dictionaries can)");
    return;
  }
  Ref<FIRFunctions> client = functions();
  if (!client) {
    failLater(NoBackendMessage);
    return;
  }
  // The completion keeps the helper alive until the client answers, since it calls fillResultModel
  // on it.
  Ref<CallHelper> self = selfRef();
  client->HTTPSCallableWithName(functionName)
      ->callWithObject(data, [self, resultModel, successBlock = std::move(successBlock),
                              errorBlock = std::move(errorBlock)](Ref<FIRHTTPSCallableResult> result,
                                                                  Ref<NSError> error) {
        if (error) {
          const FailureInjection::NativePlace place("a backend function failed: the error block");
          if (errorBlock) errorBlock(error->localizedDescription());
          return;
        }
        // The answer is read in steps: first a dictionary with text keys, then a boolean under
        // "success". A number such as 1 under "success" is not a boolean, so it reaches the error
        // block without a message, just like a missing answer.
        const NSDictionary* answer = result ? functionAnswerDictionary(result->data()) : nullptr;
        const auto* success = answer ? dynamic_cast<const NSNumber*>(answer->objectForKey("success").get()) : nullptr;
        if (!success || !success->isBoolean()) {
          const FailureInjection::NativePlace place("a backend function's unreadable answer: the error block");
          if (errorBlock) errorBlock(std::nullopt);
          return;
        }
        if (success->boolValue()) {
          // The answer is handed over whatever a field's "didSet " function
          // did: every field takes its value, the success block runs, and
          // the first failure goes on after it.
          FirstFailure failure;
          // If "data" is missing or is not a text-keyed dictionary, or there is no result model,
          // the model is left untouched and the success block still runs.
          if (const NSDictionary* values = functionAnswerDictionary(answer->objectForKey("data"));
              values && resultModel)
            failure.run([&] {
              const FailureInjection::NativePlace place("a backend function's answer: the result model's fields set");
              self->fillResultModel(*resultModel, *values);
            });
          failure.run([&] {
            const FailureInjection::NativePlace place("a backend function's answer: the success block");
            if (successBlock) successBlock();
          });
          failure.rethrow();
          return;
        }
        // Reached only when "success" is false. An "error" that is not text gives the block no
        // message.
        const auto* message = dynamic_cast<const NSString*>(answer->objectForKey("error").get());
        const FailureInjection::NativePlace place("a backend function's refusal: the error block");
        if (errorBlock) errorBlock(message ? std::optional<std::string>(message->UTF8String()) : std::nullopt);
      });
}

void CallHelper::fillResultModel(const VXModel& resultModel, const NSDictionary& data) {
  VXModelJSONMapper::decodeJSONtoInittedVXModel(resultModel, data);
}
