#pragma once
// A category of VXModel: the collection callbacks: each
// runs the model's function of its interface with the collection's view
// model, the layout (flow-layout callbacks), and the item and section (or
// the section) as numbers, and gives its default when there is no
// function or it answers no value of the expected kind.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class NSIndexPath;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelCollectionViewCallbacks {
  /// 0 by default.
  static NSInteger collectionViewNumberOfItemsInSection(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                        NSInteger section);
  /// 0 by default.
  static NSInteger numberOfSectionsInCollectionView(VXModel* model, const Ref<UICollectionView>& collectionView);
  /// The returned cell model hosted in a cell dequeued under
  /// "MasterCollectionViewCell"; without a function, or when the function
  /// answers no cell model, an empty cell of that identifier (logged).
  static Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(VXModel* model,
                                                                        const Ref<UICollectionView>& collectionView,
                                                                        const Ref<NSIndexPath>& indexPath);
  /// The number's truth; true by default.
  static bool collectionViewShouldHighlightItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                           const Ref<NSIndexPath>& indexPath);
  static void collectionViewDidHighlightItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                        const Ref<NSIndexPath>& indexPath);
  static void collectionViewDidUnhighlightItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                          const Ref<NSIndexPath>& indexPath);
  static bool collectionViewShouldSelectItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                        const Ref<NSIndexPath>& indexPath);
  static void collectionViewDidSelectItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                     const Ref<NSIndexPath>& indexPath);
  static bool collectionViewShouldDeselectItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                          const Ref<NSIndexPath>& indexPath);
  static void collectionViewDidDeselectItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                       const Ref<NSIndexPath>& indexPath);
  /// The returned VXSize; 50 by 50 by default.
  static CGSize collectionViewLayoutSizeForItemAtIndexPath(VXModel* model, const Ref<UICollectionView>& collectionView,
                                                           const Ref<UICollectionViewLayout>& layout,
                                                           const Ref<NSIndexPath>& indexPath);
  /// The number at double precision; 10 by default.
  static CGFloat collectionViewLayoutMinimumLineSpacingForSectionAtIndex(VXModel* model,
                                                                         const Ref<UICollectionView>& collectionView,
                                                                         const Ref<UICollectionViewLayout>& layout,
                                                                         NSInteger section);
  static CGFloat collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
      VXModel* model, const Ref<UICollectionView>& collectionView, const Ref<UICollectionViewLayout>& layout,
      NSInteger section);
  /// The returned VXSize; zero by default.
  static CGSize collectionViewLayoutReferenceSizeForHeaderInSection(VXModel* model,
                                                                    const Ref<UICollectionView>& collectionView,
                                                                    const Ref<UICollectionViewLayout>& layout,
                                                                    NSInteger section);
  static CGSize collectionViewLayoutReferenceSizeForFooterInSection(VXModel* model,
                                                                    const Ref<UICollectionView>& collectionView,
                                                                    const Ref<UICollectionViewLayout>& layout,
                                                                    NSInteger section);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
