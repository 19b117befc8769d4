/*
 * Lists the platform's requestReview class method for user functions, with a description key and
 * no code of its own.
 */
#include "VXFMethodsFoundation/Methods/SKStoreReviewController+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void SKStoreReviewControllerVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<SKStoreReviewController>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  d.described("method_requestReview", "requestReview");
}
