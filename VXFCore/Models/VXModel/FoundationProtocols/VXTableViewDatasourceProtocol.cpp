/*
 * Maps UITableViewDataSource selectors to list-view functions whose names differ from the
 * selectors, with VXTableView as the list's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"

#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Each index path reaches the function as separate row and section integers. Cells come back as
// Cell and counts as Number. The first two rows set the trailing flag and the section count does
// not.
const std::vector<C> kTableViewDatasourceCallbacks = {
    {"tableView:cellForRowAtIndexPath:",
     "listView:cellForRow:andSection:",
     {{A::ViewModel, "list View"}, {A::Integer, "row"}, {A::Integer, "section"}},
     C::Result::Cell,
     true},
    {"tableView:numberOfRowsInSection:",
     "listView:numberOfRowsInSection:",
     {{A::ViewModel, "list View"}, {A::Integer, "section"}},
     C::Result::Number,
     true},
    {"numberOfSectionsInTableView:", "numberOfSectionsIn:", {{A::ViewModel, "list View"}}, C::Result::Number, false},
};

}  // namespace

std::span<const VXFoundationCallback> VXTableViewDatasourceProtocol::callbacks() {
  return kTableViewDatasourceCallbacks;
}

ObjCClass* VXTableViewDatasourceProtocol::viewModelClass() { return VXTableView::staticClass(); }

void VXTableViewDatasourceProtocol::declareRuntimeFace(objc::ClassDeclaration<VXTableViewDatasourceProtocol>& d) {
  declareFoundationFace(d);
}
