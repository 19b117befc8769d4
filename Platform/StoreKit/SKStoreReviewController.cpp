/*
 * Counts review requests in a process-wide atomic counter instead of showing a prompt; the count
 * can be read and reset. Only requestReview is exposed to the runtime, as a class method.
 */
#include "Platform/StoreKit/SKStoreReviewController.h"

#include <atomic>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {
std::atomic<int> requests{0};
}  // namespace

void SKStoreReviewController::requestReview() { ++requests; }
int SKStoreReviewController::requestCount() { return requests; }
void SKStoreReviewController::resetRequestCount() { requests = 0; }

void SKStoreReviewController::declareRuntimeFace(objc::ClassDeclaration<SKStoreReviewController>& d) {
  d.classMethod("requestReview", &SKStoreReviewController::requestReview);
}
