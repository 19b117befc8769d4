#pragma once
// Stands for another object known only by its unique id, until a step that
// needs the object runs: archived (a fresh object built from the
// application's archive) or live (from the registry of live objects).
#include "VXFCore/Models/VXObject/VXObject.h"

class VXObjectPlaceholder : public VXObject {
  VX_OBJECT_NAMED(VXObjectPlaceholder, VXObject, "VXFCore.VXObjectPlaceholder")
 public:
  VXObjectPlaceholder() = default;
  static Ref<VXObjectPlaceholder> placeholder(const std::string& uniqueId, bool isArchived);

  id initWithUniqueId(const std::string& uniqueId, bool isArchived);
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  bool isArchived() const { return isArchived_; }

  static void declareRuntimeFace(objc::ClassDeclaration<VXObjectPlaceholder>& d);

 private:
  bool isArchived_ = false;
};
