#pragma once
// The store's rating prompt. There is no store here: each request is
// counted (the host shows the count) and no prompt appears.
#include "Platform/Runtime/ObjCClass.h"

class SKStoreReviewController : public NSObject {
  VX_OBJECT(SKStoreReviewController, NSObject)
 public:
  SKStoreReviewController() = default;

  /// Asks for the prompt; whether it shows is the system's decision.
  static void requestReview();
  /// The requests since the launch.
  static int requestCount();
  /// A launch starts with none.
  static void resetRequestCount();

  static void declareRuntimeFace(objc::ClassDeclaration<SKStoreReviewController>& d);
};
