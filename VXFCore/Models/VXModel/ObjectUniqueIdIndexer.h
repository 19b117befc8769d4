#pragma once
// The registry of live objects by unique id. Every model owns one; a view
// tree shares the registry of its root, so a screen's registry holds the
// screen, its variables and every view of its tree. It never keeps an object
// alive: a freed object simply stops being found (its entry stays, dead,
// until its unique id is set again or removed).
//
// Placeholders of live objects (VXObjectPlaceholder whose isArchived is
// false) are resolved here. A view tree enters and leaves as a whole
// (reIndexVXView:, removeVXViewAndSubviews:, also runtime names), and
// getVXViewOf finds the view model that wraps a UIKit view, by identity.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXModel/WeakObjectBox.h"

class VXObject;
class VXObjectPlaceholder;
class UIView;
class VXView;

class ObjectUniqueIdIndexer : public NSObject {
  VX_OBJECT_NAMED(ObjectUniqueIdIndexer, NSObject, "VXFCore.ObjectUniqueIdIndexer")
 public:
  /// An empty registry.
  ObjectUniqueIdIndexer() = default;
  static Ref<ObjectUniqueIdIndexer> indexer() { return std::make_shared<ObjectUniqueIdIndexer>(); }

  /// Indexes the object under its unique id, replacing any earlier entry of
  /// that id, live or dead.
  virtual void setObject(const Ref<VXObject>& object);
  /// Deletes the entry of the object's unique id, whichever object it holds
  /// (runtime "removeObject:").
  virtual void remove(const VXObject& object);

  /// The live object indexed under the placeholder's unique id; none when
  /// there is no entry or its object is gone.
  Ref<VXObject> actualObject(const VXObjectPlaceholder& placeholder) const;
  /// The live object indexed under a unique id, or none.
  Ref<VXObject> actualObject(std::string_view uniqueId) const;
  /// Every live indexed object, in the order their entries were made.
  std::vector<Ref<VXObject>> allAvailableIndexedObjects() const;

  // The view-tree operations (defined with VXView, in
  // ObjectUniqueIdIndexer+GetVXView.cpp, as is the lookup of the model view
  // that wraps a UIKit view):
  /// Removes the view's subviews (recursively, deepest first), then the view.
  void removeVXViewAndSubviews(const Ref<VXView>& view);
  /// Indexes the view, then its subviews recursively, root first.
  void reIndexVXView(const Ref<VXView>& view);
  /// The first live view model of `viewModelClass` (or a subclass) whose
  /// UIKit view is `view` itself, or none.
  Ref<VXView> getVXViewOf(const Ref<UIView>& view, ObjCClass* viewModelClass) const;

  static void declareRuntimeFace(objc::ClassDeclaration<ObjectUniqueIdIndexer>& d);

 private:
  /// The entries in the order they were made; the index maps a unique id to
  /// its position.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::vector<std::pair<std::string, WeakObjectBox<VXObject>>> entries_;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;
};
