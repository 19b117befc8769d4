#include "Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"

#include "Models/VXViews/VXTableView/VXTableView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

const std::vector<A> kRow = {{A::ViewModel, "listView"}, {A::Integer, "row"}, {A::Integer, "section"}};

const std::vector<C> kCallbacks = {
    {"tableView:shouldHighlightRowAtIndexPath:", "listView:shouldHighlightRow:andSection:", kRow, C::Result::Number},
    {"tableView:didHighlightRowAtIndexPath:", "listView:didHighlightRow:andSection:", kRow, C::Result::None},
    {"tableView:didUnhighlightRowAtIndexPath:", "listView:didUnhighlightRow:andSection:", kRow, C::Result::None},
    {"tableView:heightForRowAtIndexPath:", "listView:heightForRow:andSection:", kRow, C::Result::Number},
    {"tableView:estimatedHeightForRowAtIndexPath:", "listView:estimatedHeightForRow:andSection:", kRow,
     C::Result::Number},
    {"tableView:didSelectRowAtIndexPath:", "listView:didSelectRow:andSection:", kRow, C::Result::None},
    {"tableView:didDeselectRowAtIndexPath:", "listView:didDeselectRow:andSection:", kRow, C::Result::None},
};

}  // namespace

std::span<const VXFoundationCallback> VXTableViewDelegateProtocol::callbacks() { return kCallbacks; }

ObjCClass* VXTableViewDelegateProtocol::viewModelClass() { return VXTableView::staticClass(); }

void VXTableViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXTableViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
