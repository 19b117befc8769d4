/*
 * Maps UITableViewDelegate selectors to list-view functions with their own names, with VXTableView
 * as the list's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Every row shares this list: after the list view, the index path is split into row and section
// integers.
const std::vector<A> kTableRow = {{A::ViewModel, "listView"}, {A::Integer, "row"}, {A::Integer, "section"}};

// Highlight permission and the two heights return Number, while highlight, unhighlight, select and
// deselect return nothing. For example, tableView:heightForRowAtIndexPath: runs
// listView:heightForRow:andSection: with the row and the section.
const std::vector<C> kTableViewDelegateCallbacks = {
    {"tableView:shouldHighlightRowAtIndexPath:", "listView:shouldHighlightRow:andSection:", kTableRow,
     C::Result::Number},
    {"tableView:didHighlightRowAtIndexPath:", "listView:didHighlightRow:andSection:", kTableRow, C::Result::None},
    {"tableView:didUnhighlightRowAtIndexPath:", "listView:didUnhighlightRow:andSection:", kTableRow, C::Result::None},
    {"tableView:heightForRowAtIndexPath:", "listView:heightForRow:andSection:", kTableRow, C::Result::Number},
    {"tableView:estimatedHeightForRowAtIndexPath:", "listView:estimatedHeightForRow:andSection:", kTableRow,
     C::Result::Number},
    {"tableView:didSelectRowAtIndexPath:", "listView:didSelectRow:andSection:", kTableRow, C::Result::None},
    {"tableView:didDeselectRowAtIndexPath:", "listView:didDeselectRow:andSection:", kTableRow, C::Result::None},
};

}  // namespace

std::span<const VXFoundationCallback> VXTableViewDelegateProtocol::callbacks() { return kTableViewDelegateCallbacks; }

ObjCClass* VXTableViewDelegateProtocol::viewModelClass() { return VXTableView::staticClass(); }

void VXTableViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXTableViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
