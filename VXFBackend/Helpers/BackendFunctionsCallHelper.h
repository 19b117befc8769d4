#pragma once
// Calls a callable function of the application's own backend project by
// name, with the values of one model's variables as the call's data, and
// writes the function's answer into another model.
//
// The call data is a dictionary of the data model's variables that hold a
// value, by display name; with no data model, or no variable holding a
// value, the call carries no data at all. A value the call cannot carry
// (anything but texts, numbers, booleans, null, lists and dictionaries:
// a date, a model, an image) sends nothing: the error block gets a text
// naming the variable. So does an application without a backend project.
//
// The function answers {"success": boolean, "data"?: dictionary,
// "error"?: text}. Success writes "data" into the result model (when both
// are there) and runs the success block; "success" false runs the error
// block with "error" (when it is text); a client error runs it with the
// error's description; any other answer runs it without a message. A block
// left out is not run. Completions come on the main queue.
//
// One per application, in its extra helpers (backendFunctionsCallHelper).
//
// Runtime: "VXFBackend.BackendFunctionsCallHelper": initWithApplication:
// (it answers no plain init), application, overridenFunctions,
// functions, callBackendFunctionWithFunctionName:dataModel:resultModel:
// successBlock:errorBlock:, fillResultModel:from:, and the described class
// method on the current application's helper
// (BackendFunctionsCallHelper+Methods.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

template <class T> class VXClassDeclaration;
class FIRFunctions;
class NSDictionary;
class VXApplication;
class VXModel;

class BackendFunctionsCallHelper : public NSObject {
  VX_OBJECT_NAMED(BackendFunctionsCallHelper, NSObject, "VXFBackend.BackendFunctionsCallHelper")
 public:
  using SuccessBlock = std::function<void()>;
  using ErrorBlock = std::function<void(std::optional<std::string>)>;

  /// The error block's text for an application without a backend project.
  static constexpr const char* NoBackendMessage =
      "Server functions cannot be called: the application has no server configured";

  BackendFunctionsCallHelper() = default;  // made only through initWithApplication
  static Ref<BackendFunctionsCallHelper> helperWithApplication(const Ref<VXApplication>& application);
  id initWithApplication(const Ref<VXApplication>& application);

  /// Not retained.
  Ref<VXApplication> application() const { return application_.lock(); }
  void setApplication(const Ref<VXApplication>& application) { application_ = application; }

  /// A replacement client for test runs; setting it outside a test run
  /// stops the process ("Should only be used for testing").
  const Ref<FIRFunctions>& overridenFunctions() const { return overridenFunctions_; }
  void setOverridenFunctions(Ref<FIRFunctions> functions);
  /// The override during a test run, else the client of the application's
  /// backend app; none without one.
  Ref<FIRFunctions> functions() const;

  virtual void callBackendFunction(const std::string& functionName, const Ref<VXModel>& dataModel,
                                   const Ref<VXModel>& resultModel, SuccessBlock successBlock, ErrorBlock errorBlock);
  /// The model's variables take the dictionary's values by name and type.
  virtual void fillResultModel(const VXModel& resultModel, const NSDictionary& data);

  /// The helper of the current application: none without a current
  /// application.
  static Ref<BackendFunctionsCallHelper> current();

  static void declareRuntimeFace(VXClassDeclaration<BackendFunctionsCallHelper>& d);

 private:
  std::weak_ptr<VXApplication> application_;
  Ref<FIRFunctions> overridenFunctions_;
};
