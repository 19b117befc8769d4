/*
 * Maps UICollectionViewDataSource's selectors to grid view functions of a model. The first
 * argument is the VXCollectionView model and the index paths are split into integers. The cell and
 * item-count rows are required. The section count, which takes only the grid view, is optional.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"

#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// The fifth field marks the required rows. Numbers come back as NSNumber named "RETURN", and cells
// as VXCell.
const std::vector<C> kCollectionViewDatasourceCallbacks = {
    {"collectionView:cellForItemAtIndexPath:",
     "gridView:cellForItem:andSection:",
     {{A::ViewModel, "grid View"}, {A::Integer, "item"}, {A::Integer, "section"}},
     C::Result::Cell,
     true},
    {"collectionView:numberOfItemsInSection:",
     "gridView:numberOfItemsInSection:",
     {{A::ViewModel, "grid View"}, {A::Integer, "section"}},
     C::Result::Number,
     true},
    {"numberOfSectionsInCollectionView:",
     "numberOfSectionsIn:",
     {{A::ViewModel, "grid View"}},
     C::Result::Number,
     false},
};

}  // namespace

std::span<const VXFoundationCallback> VXCollectionViewDatasourceProtocol::callbacks() {
  return kCollectionViewDatasourceCallbacks;
}

ObjCClass* VXCollectionViewDatasourceProtocol::viewModelClass() { return VXCollectionView::staticClass(); }

void VXCollectionViewDatasourceProtocol::declareRuntimeFace(
    objc::ClassDeclaration<VXCollectionViewDatasourceProtocol>& d) {
  declareFoundationFace(d);
}
