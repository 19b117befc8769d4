/*
 * Maps seven UICollectionViewDelegate selectors to grid view functions of a VXCollectionView
 * model, all optional. The should- rows answer an NSNumber named "RETURN", and the did- rows
 * answer nothing. Every row takes the same three arguments, with the index path split into item
 * and section.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// The grid view's model, then the item and the section as separate integers.
const std::vector<A> kItem = {{A::ViewModel, "grid View"}, {A::Integer, "item"}, {A::Integer, "section"}};

// Highlight, select and deselect each come as a should- and did- pair; unhighlight has only a did-
// row.
const std::vector<C> kCollectionViewDelegateCallbacks = {
    {"collectionView:shouldHighlightItemAtIndexPath:", "gridView:shouldHighlightItem:andSection:", kItem,
     C::Result::Number},
    {"collectionView:didHighlightItemAtIndexPath:", "gridView:didHighlightItem:andSection:", kItem, C::Result::None},
    {"collectionView:didUnhighlightItemAtIndexPath:", "gridView:didUnhighlightItem:andSection:", kItem,
     C::Result::None},
    {"collectionView:shouldSelectItemAtIndexPath:", "gridView:shouldSelectItem:andSection:", kItem, C::Result::Number},
    {"collectionView:didSelectItemAtIndexPath:", "gridView:didSelectItem:andSection:", kItem, C::Result::None},
    {"collectionView:shouldDeselectItemAtIndexPath:", "gridView:shouldDeselectItem:andSection:", kItem,
     C::Result::Number},
    {"collectionView:didDeselectItemAtIndexPath:", "gridView:didDeselectItem:andSection:", kItem, C::Result::None},
};

}  // namespace

std::span<const VXFoundationCallback> VXCollectionViewDelegateProtocol::callbacks() {
  return kCollectionViewDelegateCallbacks;
}

// The "grid View" argument of every row must be a VXCollectionView.
ObjCClass* VXCollectionViewDelegateProtocol::viewModelClass() { return VXCollectionView::staticClass(); }

void VXCollectionViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXCollectionViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
