#pragma once
// The cell template of a table or collection: a model (variables, user
// functions) whose root view ("contentView") is the view tree every row or
// item shows, with a design size and whether the cell sizes itself instead.
//
// A cell is a table row (type 1) or a collection item (type 2); a table
// row's width always follows its table, so giving a table cell a width is
// logged ("Cannot set tableView width") and only its height is used.
//
// A cell read from the archive while the application runs wires the views
// of its content as a screen does: the list views take the cell as their
// data source and delegate, the controls fire their event actions in the
// cell. It runs no after-setup invocations of its views.
//
// The cell model keeps what the cell hosts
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
// Archive: the model keys, "type" (1 or 2, required), "contentView" (a
// view, required, always read as a plain VXView), "size" ({"width",
// "height"}, required), "dynamicSize" (boolean, false when absent) and
// "dataBinderHelper".
//
// Runtime: "VXCell", adopting "HasRootVXViewProtocol" and
// "RecommendedVXModelFunctionsProtocol"; its face is listed in
// docs/runtime-faces.md.
#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/RecommendedVXModelFunctionsProtocol.h"

class UIView;
class VXFunctionInterface;
class VXModelDataBinderHelper;
class VXSize;
class VXView;

class VXCell : public VXModel, public HasRootVXViewProtocol, public RecommendedVXModelFunctionsProtocol {
  VX_OBJECT(VXCell, VXModel)
 public:
  /// What the template is: a table row or a collection item (raw values 1, 2).
  enum class CellType : NSInteger { tableView = 1, collectionView = 2 };

  VXCell() = default;  // not initialised yet: use an initialiser or a factory

  /// Unavailable: a broken invariant.
  id init() override;
  /// A new template of the type around the root view (which joins the
  /// cell's registry, takes touches and gets a white background): a new
  /// binder, dynamicSize off, the type's design size (a table row 0 × 150,
  /// a collection item 168 × 300).
  virtual id initWithTypeContentView(CellType type, const Ref<VXView>& contentView);
  /// A table cell (or a collection cell) around a new view of zero frame.
  static Ref<VXCell> tableViewCell();
  static Ref<VXCell> collectionViewCell();
  /// A template of the type around the root view with the design size, as
  /// given (the size rule does not run).
  static Ref<VXCell> cellWithContentView(const Ref<VXView>& contentView, const Ref<VXSize>& size,
                                         CellType type = CellType::tableView);
  /// Reads the archive above. A missing "size" object is logged ("Should
  /// contain size dictionary"); it, and a missing or malformed "type" or
  /// "contentView", is a broken invariant naming the cell and the key.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXCell> cellWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A fresh cell built from this template's archive form: the same unique
  /// id, functions and variables, its own view tree and registry.
  Ref<VXCell> copy() const;

  const Ref<VXView>& contentView() const { return contentView_; }
  /// Stores the root view; it and its subtree join the cell's registry.
  void setContentView(const Ref<VXView>& contentView);
  CellType type() const { return type_; }
  /// The design size; a broken invariant while there is none.
  Ref<VXSize> size() const;
  /// Stores the size; a table cell given a width other than 0 logs
  /// "Cannot set tableView width" and keeps it.
  void setSize(Ref<VXSize> size);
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
  /// VXModel's, then the variable takes the cell's data binder.
  void setVariable(const Ref<VXVariable>& variable) override;
  /// "Recommended functions": "awakeFromNib", "prepareForReuse" and
  /// "setSelected" ("selected", "animated"), all optional.
  Ref<VXProtocol> recommendedVXModelFunctionsProtocol() const override;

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
  /// The views of the index take the cell as their data source, delegate
  /// and event-action model, while the application runs.
  void wireContentWhileRunning();

  CellType type_ = CellType::tableView;
  Ref<VXView> contentView_;
  Ref<VXSize> size_;
  bool dynamicSize_ = false;
  Ref<VXModelDataBinderHelper> dataBinderHelper_;
};
