#pragma once
// The models in which event actions fire: screens (VXViewController) and the
// cell models of tables and collections (VXCell). Both are VXModel classes
// and adopt the runtime protocol "HasRootVXViewProtocol" with the selectors
// rootVXView, dataBinderHelper and updateRootVXViewFromUndoWithNewRootVXView:.
#include <string_view>

#include "Platform/Runtime/Ref.h"

class VXModel;
class VXModelDataBinderHelper;
class VXView;

class HasRootVXViewProtocol {
 public:
  virtual ~HasRootVXViewProtocol() = default;

  /// The root of the model's view tree.
  virtual Ref<VXView> rootVXView() const = 0;
  /// The model's data binder.
  virtual Ref<VXModelDataBinderHelper> dataBinderHelper() const = 0;
  /// Replaces the model's root view by another tree after an undo.
  virtual void updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) = 0;

  /// The replacement both conformances perform: the current root view
  /// (`model`'s rootVXView message) and every view below it leave the
  /// model's registry; the new view is stored by key-value coding under
  /// `storedRootKey` ("_rootVXView" for a screen, "contentView" for a cell),
  /// so that no setter wiring runs; it takes the model's registry and is
  /// indexed there with every view below it. Handlers, bindings and layout
  /// are left as they are.
  static void updateRootVXViewFromUndo(VXModel& model, const Ref<VXView>& newRootVXView,
                                       std::string_view storedRootKey);

  /// The runtime protocol's name.
  static constexpr std::string_view protocolName = "HasRootVXViewProtocol";
};
