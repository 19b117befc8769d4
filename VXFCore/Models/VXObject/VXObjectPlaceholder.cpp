/*
 * Builds placeholders from a unique id and an archived flag, or from JSON, where the flag is
 * always false. The flag is set before init() and the stored unique id after it, so the id given
 * replaces the fresh one that init() makes.
 */
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<VXObjectPlaceholder> VXObjectPlaceholder::placeholder(const std::string& uniqueId, bool isArchived) {
  auto placeholder = std::make_shared<VXObjectPlaceholder>();
  placeholder->initWithUniqueId(uniqueId, isArchived);
  return placeholder;
}

id VXObjectPlaceholder::initWithUniqueId(const std::string& uniqueId, bool isArchived) {
  isArchived_ = isArchived;
  init();
  setStoredUniqueId(uniqueId);
  return self();
}

id VXObjectPlaceholder::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  isArchived_ = false;
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

void VXObjectPlaceholder::declareRuntimeFace(objc::ClassDeclaration<VXObjectPlaceholder>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithUniqueId:andIsArchived:", &VXObjectPlaceholder::initWithUniqueId);
  d.method("isArchived", &VXObjectPlaceholder::isArchived);
}
