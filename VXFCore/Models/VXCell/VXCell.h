#pragma once
// The cell template of a table or collection: a model (variables, user
// functions) whose root view ("contentView") is the view tree every row or
// item shows, with a design size and whether the cell sizes itself instead.
//
// This holds the part of the cell model that the cell hosts
// (UIMasterTableViewCell, UIMasterCollectionViewCell) use: the root view and
// its placement in a host's content view, the design size, copies of a
// template, and the three cell functions the hosts run on UIKit's calls:
// "awakeFromNib" (no arguments), "setSelected" (the non-null booleans
// "selected" and "animated") and "prepareForReuse" (no arguments), none of
// them returning a value. A function is found by that full signature on
// every call and is simply not run when the cell has none.
//
// The content view joins the cell's registry, so every view of the tree
// answers the cell's registry and the cell is found from its root view.
//
// Archive: the model keys, "contentView" (a view, required), "size"
// ({"width", "height"}, required), "dynamicSize" (boolean, false when
// absent) and "dataBinderHelper".
//
// Runtime: "VXCell", adopting "HasRootVXViewProtocol"; selectors
// initWithJSONDictionary:, JSONDictionary, contentView / setContentView:,
// size / setSize:, dynamicSize / setDynamicSize:, rootVXView,
// dataBinderHelper / setDataBinderHelper:,
// updateRootVXViewFromUndoWithNewRootVXView:, copyWithZone:, save.
#include "Models/EventAction/HasRootVXViewProtocol.h"
#include "Models/Invocations/VXInvocation.h"
#include "Models/VXModel/VXModel.h"

class UIView;
class VXFunctionInterface;
class VXModelDataBinderHelper;
class VXSize;
class VXView;

class VXCell : public VXModel, public HasRootVXViewProtocol {
  VX_OBJECT(VXCell, VXModel)
 public:
  VXCell() = default;  // not initialised yet: use an initialiser or a factory

  /// A new template around the root view (which joins the cell's
  /// registry) with the design size; a new binder, dynamicSize off.
  virtual id initWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size);
  static Ref<VXCell> cellWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size);
  /// Reads the archive above. A missing or malformed "contentView" or
  /// "size" is a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXCell> cellWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A fresh cell built from this template's archive form: the same unique
  /// id, functions and variables, its own view tree and registry.
  Ref<VXCell> copy() const;

  const Ref<VXView>& contentView() const { return contentView_; }
  /// Stores the root view; it and its subtree join the cell's registry.
  void setContentView(const Ref<VXView>& contentView);
  /// The design size; a broken invariant while there is none.
  Ref<VXSize> size() const;
  void setSize(Ref<VXSize> size) { size_ = std::move(size); }
  /// Whether the cell sizes itself instead of taking its design size.
  bool dynamicSize() const { return dynamicSize_; }
  void setDynamicSize(bool dynamicSize) { dynamicSize_ = dynamicSize; }

  // HasRootVXViewProtocol ----------------------------------------------------

  /// The content view; a broken invariant while there is none.
  Ref<VXView> rootVXView() const override;
  /// The binder; a broken invariant while there is none.
  Ref<VXModelDataBinderHelper> dataBinderHelper() const override;
  /// Stores the binder and makes the cell its model.
  void setDataBinderHelper(const Ref<VXModelDataBinderHelper>& binder);
  void updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) override;

  /// Stores the cell in the current application's cell archive; nothing
  /// without a current application.
  void save() override;

  // Hosting --------------------------------------------------------------------

  /// Places the UIKit view of the root view in a host's content view: the
  /// first subview of `hostContentView` (the view hosted before) leaves it,
  /// the root's UIKit view is added, placed by constraints, and the content
  /// view's top, left, bottom and right equal the hosted view's at priority
  /// 999, so that the hosted view's own height may win. Answers the hosted view.
  Ref<UIView> placeContentViewIn(const Ref<UIView>& hostContentView) const;

  // Cell functions -------------------------------------------------------------

  void invokeAwakeFromNibFunction();
  void invokeSetSelectedFunction(bool selected, bool animated);
  void invokePrepareForReuseFunction();

  static void declareRuntimeFace(objc::ClassDeclaration<VXCell>& d);

 private:
  /// Runs the cell's function of that signature with the arguments, when
  /// the cell has one.
  void invokeCellFunction(const Ref<VXFunctionInterface>& functionInterface, VXInvocation::Arguments arguments);

  Ref<VXView> contentView_;
  Ref<VXSize> size_;
  bool dynamicSize_ = false;
  Ref<VXModelDataBinderHelper> dataBinderHelper_;
};

