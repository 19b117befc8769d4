#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

void ObjectUniqueIdIndexer::setObject(const Ref<VXObject>& object) {
  const std::string& uniqueId = object->uniqueId();
  auto [it, added] = index_.try_emplace(uniqueId, entries_.size());
  if (added) entries_.emplace_back(uniqueId, WeakObjectBox<VXObject>(object));
  else entries_[it->second].second = WeakObjectBox<VXObject>(object);
}

void ObjectUniqueIdIndexer::remove(const VXObject& object) {
  auto it = index_.find(object.uniqueId());
  if (it == index_.end()) return;
  size_t position = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  for (size_t i = position; i < entries_.size(); ++i) index_[entries_[i].first] = i;
}

Ref<VXObject> ObjectUniqueIdIndexer::actualObject(const VXObjectPlaceholder& placeholder) const {
  return actualObject(placeholder.uniqueId());
}

Ref<VXObject> ObjectUniqueIdIndexer::actualObject(std::string_view uniqueId) const {
  auto it = index_.find(uniqueId);
  return it == index_.end() ? nullptr : entries_[it->second].second.weakObject();
}

std::vector<Ref<VXObject>> ObjectUniqueIdIndexer::allAvailableIndexedObjects() const {
  std::vector<Ref<VXObject>> alive;
  alive.reserve(entries_.size());
  for (const auto& [uniqueId, box] : entries_)
    if (Ref<VXObject> object = box.weakObject()) alive.push_back(std::move(object));
  return alive;
}

void ObjectUniqueIdIndexer::declareRuntimeFace(objc::ClassDeclaration<ObjectUniqueIdIndexer>& d) {
  using I = ObjectUniqueIdIndexer;
  d.adopts("AccessObjectUniqueIdIndexerProtocol");
  d.method("init", &I::selfRef);
  d.method("setObject:", objc::nonNull<&I::setObject>);
  d.method("removeObject:", &I::remove);
  // No placeholder finds no object.
  d.method(
      "actualObjectForObjectPlaceholder:", +[](I* self, Ref<VXObjectPlaceholder> placeholder) {
        return placeholder ? self->actualObject(*placeholder) : nullptr;
      });
  d.method("allAvailableIndexedObjects", &I::allAvailableIndexedObjects);
  // "reIndexVXView:" and "removeVXViewAndSubviews:" are declared with VXView
  // (ObjectUniqueIdIndexer+GetVXView).
}
