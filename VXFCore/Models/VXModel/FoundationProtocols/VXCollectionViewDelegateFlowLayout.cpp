/*
 * Maps five UICollectionViewDelegateFlowLayout selectors to grid view functions of a
 * VXCollectionView model. Every row is optional because `required` keeps its default. Item, header
 * and footer sizes answer a VXSize, and spacings answer a float, each named "RETURN". Lookups
 * compare selectors in table order and build each interface afresh from the row.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"

#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Shared by the four per-section rows: the grid view's model, the UICollectionViewLayout and the
// section index, in call order.
const std::vector<A> kSection = {{A::ViewModel, "grid View"}, {A::Layout, "layout"}, {A::Integer, "section"}};

// The item-size interface says Row although its argument is the item.
const std::vector<C> kCollectionViewDelegateFlowLayoutCallbacks = {
    {"collectionView:layout:sizeForItemAtIndexPath:",
     "gridView:layout:sizeForItemAtRow:andSection:",
     {{A::ViewModel, "grid View"}, {A::Layout, "layout"}, {A::Integer, "item"}, {A::Integer, "section"}},
     C::Result::Size},
    {"collectionView:layout:minimumLineSpacingForSectionAtIndex:",
     "gridView:layout:minimumLineSpacingForSectionAtIndex:", kSection, C::Result::Float},
    {"collectionView:layout:minimumInteritemSpacingForSectionAtIndex:",
     "gridView:layout:minimumInteritemSpacingForSectionAtIndex:", kSection, C::Result::Float},
    {"collectionView:layout:referenceSizeForHeaderInSection:", "gridView:layout:referenceSizeForHeaderInSection:",
     kSection, C::Result::Size},
    {"collectionView:layout:referenceSizeForFooterInSection:", "gridView:layout:referenceSizeForFooterInSection:",
     kSection, C::Result::Size},
};

}  // namespace

// The span views the namespace-scope vector, so it stays valid for the program's lifetime.
std::span<const VXFoundationCallback> VXCollectionViewDelegateFlowLayout::callbacks() {
  return kCollectionViewDelegateFlowLayoutCallbacks;
}

// The class of every "grid View" argument, on which the table builder relies.
ObjCClass* VXCollectionViewDelegateFlowLayout::viewModelClass() { return VXCollectionView::staticClass(); }

void VXCollectionViewDelegateFlowLayout::declareRuntimeFace(
    objc::ClassDeclaration<VXCollectionViewDelegateFlowLayout>& d) {
  declareFoundationFace(d);
}
