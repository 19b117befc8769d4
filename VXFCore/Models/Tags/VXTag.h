#pragma once
// A named label that any archived object can carry. A tag is only a unique
// id ("VXTag_...") and a display name; which objects carry it is kept by
// VXTagsManager.
#include "VXFCore/Models/VXObject/VXObject.h"

class VXTag : public VXObject {
  VX_OBJECT(VXTag, VXObject)
 public:
  VXTag() = default;  // not initialised yet: use an initialiser

  /// A new tag with a fresh unique id and that display name.
  Ref<VXTag> initWithDisplayName(const std::string& displayName);
  static Ref<VXTag> tagWithDisplayName(const std::string& displayName);
  /// Tags always have a name: the plain initialiser is a broken invariant.
  id init() override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXTag>& d);
};
