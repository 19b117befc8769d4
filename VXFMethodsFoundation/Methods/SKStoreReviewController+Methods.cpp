#include "VXFMethodsFoundation/Methods/SKStoreReviewController+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void SKStoreReviewControllerVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<SKStoreReviewController>& d) {
  d.described("method_requestReview", "requestReview");
}
