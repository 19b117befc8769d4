/*
 * Declares VXAPICall's runtime face: the request property, the instance initialiser and the class
 * methods that scripts can call, each with its described argument and result types. Entries taking
 * a request go through objc::nonNull. The create-and-start form checks its request itself with
 * requiredArgument, so the delegate and the values may be missing.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Helpers/ClassObjects/RequiredArgument.h"
#include "VXFCore/Models/API/VXAPICall.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/VXModel.h"

void VXAPICall::declareRuntimeFace(VXClassDeclaration<VXAPICall>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using C = VXAPICall;
  using A = VXMethodArgument;
  // The setter is wrapped as non-null, matching setRequest, which stops on a missing request.
  d.property("request", &C::request, objc::nonNull<&C::setRequest>);
  d.method("initWithRequest:", objc::nonNull<&C::initWithRequest>);
  d.classMethod("classInitWithRequest:", objc::nonNull<&C::classInitWithRequest>)
      .described("method_classinit_withRequest", {A::notNullClassMethodArgument(VXAPIRequest::staticClass())},
                 A::notNullClassMethodArgument(C::staticClass()));
  d.classMethod(
       "createAndImmediateStartWithRequest:withDelegate:andParameterValuesDict:",
       // Only the request is required.
       +[](Ref<VXAPIRequest> request, Ref<VXModel> delegate, Ref<NSDictionary> values) {
         requiredArgument(request, "createAndImmediateStartWithRequest:withDelegate:andParameterValuesDict:");
         C::createAndImmediateStart(std::move(request), std::move(delegate), std::move(values));
       })
      .described("method_createAndImmediateStartWithDelegateAndParameterValuesDict",
                 {A::notNullClassMethodArgument(VXAPIRequest::staticClass()),
                  A::notNullClassMethodArgument(VXModel::staticClass()),
                  A::notNullClassMethodArgument(NSDictionary::staticClass())});
  d.method("startRequestWithDelegate:", &C::startRequestWithDelegate)
      .described("method_startRequest", {A::notNullClassMethodArgument(VXModel::staticClass())});
  // Only listed, since it takes no arguments; it answers network reachability at the time of the
  // call.
  d.classMethod("isConnectedToInternet", &C::isConnectedToInternet).listed("method_isConnectedToInternet");
}
