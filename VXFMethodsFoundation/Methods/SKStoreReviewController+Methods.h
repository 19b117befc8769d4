#pragma once
// The store's rating prompt for user functions: the platform's own
// class method, listed.
#include "Platform/StoreKit/SKStoreReviewController.h"

template <class T> class VXClassDeclaration;

struct SKStoreReviewControllerVXFMethodsFoundation {
  /// The described method, listed under "SKStoreReviewController".
  static void declareRuntimeFace(VXClassDeclaration<SKStoreReviewController>& d);
};
