#pragma once
// The UIKit delegate of a table or collection view that has select-item
// event actions: a selection fires the view's actions, as they are at that
// moment and in order, in the screen or cell model that holds the view,
// with the selected index path as the extra value. Nothing else happens:
// the selection stays and no user function of the model runs.
//
// Both references are weak: the view owns the delegate and the model owns
// the view, so a screen is never kept alive by its own lists.
//
// Runtime: "VXFCore.AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate",
// adopting UITableViewDelegate and UICollectionViewDelegate; selectors
// initWithAutomatedArrayVXView:parentModel:, tableView:didSelectRowAtIndexPath:,
// collectionView:didSelectItemAtIndexPath:. The plain init stops the process.
#include "Platform/Runtime/ObjCClass.h"

class NSIndexPath;
class UIView;
class VXModel;
class VXView;

class AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate : public NSObject {
  VX_OBJECT_NAMED(AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate, NSObject,
                  "VXFCore.AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate")
 public:
  /// `view` must adopt AutomatedArrayVXViewWithSelectItemEventActionsProtocol.
  Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate> initWithAutomatedArrayVXView(
      const Ref<VXView>& view, const Ref<VXModel>& parentModel);
  static Ref<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate> fireDelegate(const Ref<VXView>& view,
                                                                                      const Ref<VXModel>& parentModel);

  Ref<VXView> automatedArrayVXView() const { return view_.lock(); }
  Ref<VXModel> parentModel() const { return parentModel_.lock(); }

  /// Fires the view's actions with the index path; nothing once the view or
  /// the model is gone.
  void fireSelectItemEventActions(const Ref<NSIndexPath>& indexPath);

  static void declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>& d);

 private:
  WeakRef<VXView> view_;
  WeakRef<VXModel> parentModel_;
};
