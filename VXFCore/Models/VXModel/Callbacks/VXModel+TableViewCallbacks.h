#pragma once
// A category of VXModel: the table callbacks: each runs the
// model's function of its interface with the table's view model and the
// row and section (or the section) as numbers, and gives its default
// when there is no function or it answers no number.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class NSIndexPath;
class UITableView;
class UITableViewCell;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelTableViewCallbacks {
  /// 0 by default.
  static NSInteger tableViewNumberOfRowsInSection(VXModel* model, const Ref<UITableView>& tableView, NSInteger section);
  /// 1 by default.
  static NSInteger numberOfSectionsInTableView(VXModel* model, const Ref<UITableView>& tableView);
  /// The returned cell model hosted in a cell the table reuses under the
  /// model's unique id; a plain cell without a function, without a hosting
  /// cell, or when the function answers no cell model (logged).
  static Ref<UITableViewCell> tableViewCellForRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                             const Ref<NSIndexPath>& indexPath);
  /// The number narrowed to 32 bits; UITableViewAutomaticDimension by default.
  static CGFloat tableViewHeightForRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                  const Ref<NSIndexPath>& indexPath);
  /// The number narrowed to 32 bits; 44 by default.
  static CGFloat tableViewEstimatedHeightForRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                           const Ref<NSIndexPath>& indexPath);
  /// The number's truth; true by default.
  static bool tableViewShouldHighlightRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                     const Ref<NSIndexPath>& indexPath);
  static void tableViewDidHighlightRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                  const Ref<NSIndexPath>& indexPath);
  static void tableViewDidUnhighlightRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                    const Ref<NSIndexPath>& indexPath);
  static void tableViewDidSelectRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                               const Ref<NSIndexPath>& indexPath);
  static void tableViewDidDeselectRowAtIndexPath(VXModel* model, const Ref<UITableView>& tableView,
                                                 const Ref<NSIndexPath>& indexPath);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
