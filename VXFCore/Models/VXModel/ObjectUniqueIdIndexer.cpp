#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

namespace {

/// A registry of up to this many entries is searched in order and keeps no
/// hash index: a model's own registry holds the model and its variables,
/// and a list of records read from the backend makes thousands of them. A
/// larger one (a screen's, with its views) builds the index when it grows
/// past this and keeps it from then on.
constexpr size_t kRegistryEntriesSearchedInOrder = 32;

template <class Entries> auto registryEntryOf(Entries& entries, std::string_view uniqueId) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == uniqueId; });
}

}  // namespace

void ObjectUniqueIdIndexer::setObject(const Ref<VXObject>& object) {
  const std::string& uniqueId = object->uniqueId();
  if (index_.empty()) {
    if (auto found = registryEntryOf(entries_, uniqueId); found != entries_.end()) {
      found->second = WeakObjectBox<VXObject>(object);
      return;
    }
    entries_.emplace_back(uniqueId, WeakObjectBox<VXObject>(object));
    if (entries_.size() > kRegistryEntriesSearchedInOrder)
      for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    return;
  }
  auto [it, added] = index_.try_emplace(uniqueId, entries_.size());
  if (added) entries_.emplace_back(uniqueId, WeakObjectBox<VXObject>(object));
  else entries_[it->second].second = WeakObjectBox<VXObject>(object);
}

void ObjectUniqueIdIndexer::remove(const VXObject& object) {
  if (index_.empty()) {
    if (auto found = registryEntryOf(entries_, object.uniqueId()); found != entries_.end()) entries_.erase(found);
    return;
  }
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
  if (index_.empty()) {
    auto found = registryEntryOf(entries_, uniqueId);
    return found == entries_.end() ? nullptr : found->second.weakObject();
  }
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
