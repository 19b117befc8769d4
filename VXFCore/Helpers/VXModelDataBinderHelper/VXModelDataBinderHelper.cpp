/*
 * Keeps a binder's map from variable path to bound view ids and turns a variable's change into
 * view refreshes. The map is loaded from the archive dictionary in initWithJSONDictionary and
 * written back by jsonDictionary; bind and unbind edit it at run time. updateBindedVxViews finds
 * the changed variable's path from the weakly held model and collects every key that path covers.
 * It then resolves each key afresh and hands every live, conforming view to updateView, going on
 * past failures.
 */
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "logging/Log.h"

namespace {

ObjCProtocol* viewUpdateProtocol() {
  // The function-local static caches the lookup, so every later call returns the same pointer.
  static ObjCProtocol* const protocol = objc::protocol("VXViewUpdateFromVXVariableProtocol");
  return protocol;
}

/// Whether `key` names the variable at `path` or one nested inside it.
bool pathCovers(std::string_view path, std::string_view key) {
  // The separator check keeps sibling names apart. Path "a|b" covers "a|b" and "a|b|c" but not
  // "a|bc".
  return key.starts_with(path) && (key.size() == path.size() || key[path.size()] == '|');
}

}  // namespace

Ref<VXModelDataBinderHelper> VXModelDataBinderHelper::binderWithJSONDictionary(
    const Ref<NSDictionary>& jsonDictionary) {
  return std::make_shared<VXModelDataBinderHelper>()->initWithJSONDictionary(jsonDictionary);
}

Ref<VXModelDataBinderHelper> VXModelDataBinderHelper::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Model and bindings are both cleared first, so every early return below leaves an empty binder
  // instead of old or partial bindings.
  model_.reset();
  dataBindingPathsDict_.clear();
  if (!jsonDictionary) return selfRef();
  PathsDict paths;
  for (const NSDictionary::Entry& entry : *jsonDictionary) {
    auto ids = cast<NSArray>(entry.value);
    // A non-text key or a non-list value rejects the whole dictionary. Paths gathered so far are
    // dropped with the local map.
    if (!entry.keyText || !ids) return selfRef();
    std::vector<std::string>& list = paths[*entry.keyText];
    for (const id& viewId : *ids) {
      auto text = cast<NSString>(viewId);
      if (!text) return selfRef();
      // Ids keep their archive order, duplicates included.
      list.push_back(text->UTF8String());
    }
  }
  // Only a dictionary whose keys and values all passed the checks reaches this move.
  dataBindingPathsDict_ = std::move(paths);
  return selfRef();
}

Ref<NSMutableDictionary> VXModelDataBinderHelper::jsonDictionary() const {
  auto dictionary = NSMutableDictionary::dictionary();
  for (const auto& [path, ids] : dataBindingPathsDict_) {
    std::vector<id> texts;
    texts.reserve(ids.size());
    for (const std::string& viewId : ids) texts.push_back(NSString::stringWithUTF8String(viewId));
    dictionary->setObject(NSArray::arrayWithObjects(std::move(texts)), path);
  }
  return dictionary;
}

void VXModelDataBinderHelper::setModel(const Ref<VXModel>& model) {
  // expired() is true both for a model never set and for one already destroyed, so a new model is
  // accepted in either case. None is always accepted and detaches the binder.
  if (model && !model_.expired()) fatalError("Cannot set model again");
  model_ = model;
}

void VXModelDataBinderHelper::bind(const VXObject& vxView, const std::string& path) {
  // The id is appended even when already present, so binding twice gives two entries and two
  // refreshes.
  dataBindingPathsDict_[path].push_back(vxView.uniqueId());
}

void VXModelDataBinderHelper::unbind(const Ref<VXObject>& vxView, std::string_view path) {
  if (auto entry = dataBindingPathsDict_.find(path); entry != dataBindingPathsDict_.end()) {
    std::erase(entry->second, vxView->uniqueId());
    // Dropping an emptied path keeps getPathBindedToVXView and updateBindedVxViews from meeting an
    // empty list.
    if (entry->second.empty()) dataBindingPathsDict_.erase(entry);
  }
  // The array feed is switched off even when the path or the id was not found above.
  disableArrayFeed(*vxView);
}

std::vector<Ref<VXObject>> VXModelDataBinderHelper::getVXViewsBinded(std::string_view path) const {
  std::vector<Ref<VXObject>> views;
  auto entry = dataBindingPathsDict_.find(path);
  Ref<VXModel> owner = model();
  // An unknown path or a destroyed model gives an empty list.
  if (entry == dataBindingPathsDict_.end() || !owner) return views;
  Ref<ObjectUniqueIdIndexer> indexer = owner->objectUniqueIdIndexer();
  if (!indexer) return views;
  for (const std::string& viewId : entry->second) {
    Ref<VXObject> view = indexer->actualObject(viewId);
    // Ids that name no live object, or an object without the update protocol, are skipped
    // silently. A duplicated id yields the same view twice.
    if (view && view->conformsToProtocol(viewUpdateProtocol())) views.push_back(std::move(view));
  }
  return views;
}

const std::string* VXModelDataBinderHelper::getPathBindedToVXView(const VXObject* vxView) const {
  if (!vxView) return nullptr;
  for (const auto& [path, ids] : dataBindingPathsDict_)
    if (std::ranges::find(ids, vxView->uniqueId()) != ids.end()) return &path;
  return nullptr;
}

void VXModelDataBinderHelper::updateBindedVxViews(const Ref<VXVariable>& variable) {
  Ref<VXModel> owner = model();
  if (!owner) {
    VXFLog::log()->error("model is nil in VXModelDataBinderHelper");
    return;
  }
  // The path is found afresh from the model each time, not cached.
  std::optional<std::string> path = VXVariablePath::findPathIfExists(*variable, *owner);
  if (!path) {
    // A variable taken out of its screen or cell that still holds the
    // binder: nothing of the model shows it any more.
    VXFLog::log()->error("VXModelDataBinderHelper: variable " + variable->displayName() + " (" + variable->uniqueId() +
                         ") cannot be reached from " + owner->displayName() + "; no bound view is refreshed");
    return;
  }
  // The keys first: a view's update may set other variables and come back here.
  std::vector<std::string> keys;
  // For example, a change at "user" picks keys "user" and "user|name" but not "username".
  for (const auto& entry : dataBindingPathsDict_)
    if (pathCovers(*path, entry.first)) keys.push_back(entry.first);
  // Every bound view is updated, whatever the update of one before it did;
  // the first failure goes on after the last.
  FirstFailure failure;
  for (const std::string& key : keys) {
    // If the key no longer resolves, current is none and its views are updated from none.
    Ref<VXVariable> current = VXVariablePath::getVariableIfExists(key, *owner);
    // failure.run keeps a view's failure from stopping the views after it.
    for (const Ref<VXObject>& view : getVXViewsBinded(key)) failure.run([&] { updateView(view, current); });
  }
  // The first failure caught, if any, is thrown again only after every view has been tried.
  failure.rethrow();
}

void VXModelDataBinderHelper::declareRuntimeFace(objc::ClassDeclaration<VXModelDataBinderHelper>& d) {
  using B = VXModelDataBinderHelper;
  // Called for the view-update protocol before the class face is declared.
  objc::protocol("VXViewUpdateFromVXVariableProtocol");
  d.adopts("JSONDictEncodable");
  d.property("model", &B::model, &B::setModel);
  // The bindings cross in their archive form.
  d.property(
      "dataBindingPathsDict", +[](B* self) { return self->jsonDictionary(); },
      +[](B* self, Ref<NSDictionary> paths) {
        self->setDataBindingPathsDict(B::binderWithJSONDictionary(paths)->dataBindingPathsDict());
      });
  d.method(
      "isVxViewBinded:", +[](B* self, Ref<VXObject> view) { return self->isVxViewBinded(view.get()); });
  d.method(
      "getPathBindedToVXView:", +[](B* self, Ref<VXObject> view) {
        const std::string* path = self->getPathBindedToVXView(view.get());
        // The path is copied into an optional string, which is none when the view is unbound.
        return path ? std::optional<std::string>(*path) : std::nullopt;
      });
  // No variable updates nothing.
  d.method(
      "updateBindedVxViews:", +[](B* self, Ref<VXVariable> variable) {
        if (variable) self->updateBindedVxViews(variable);
      });
  d.method("JSONDictionary", &B::jsonDictionary);
  d.method("initWithJSONDictionary:", &B::initWithJSONDictionary);
  d.method(
      "init", +[](B* self) { return self->initWithJSONDictionary(nullptr); });
}
