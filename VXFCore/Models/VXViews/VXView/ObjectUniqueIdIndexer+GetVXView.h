#pragma once
// The registry's operations on view trees, declared with VXView, above the
// registry: a category of ObjectUniqueIdIndexer whose selectors take a view
// model (the members themselves are defined in the unit of this header).
#include "Platform/Runtime/ClassDeclaration.h"

class ObjectUniqueIdIndexer;

/// "reIndexVXView:", "removeVXViewAndSubviews:".
struct ObjectUniqueIdIndexerVXViewMethods {
  static void declareRuntimeFace(objc::ClassDeclaration<ObjectUniqueIdIndexer>& d);
};
