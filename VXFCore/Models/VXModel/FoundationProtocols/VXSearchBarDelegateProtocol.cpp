/*
 * Declares the search-bar delegate callbacks a model answers with user functions, with VXSearchBar
 * as the bar's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// The bar alone is the argument of every row except the text change, which also passes the new
// text as Text.
const std::vector<A> kSearchBar = {{A::ViewModel, "search bar"}};

// The two should-rows return a Boolean. The begin and end of editing and the four button clicks
// name no result, so they take the struct's default.
const std::vector<C> kSearchBarDelegateCallbacks = {
    {"searchBar:textDidChange:", "searchBar:textDidChange:", {{A::ViewModel, "search bar"}, {A::Text, "searchText"}}},
    {"searchBarShouldBeginEditing:", "searchBarShouldBeginEditing:", kSearchBar, C::Result::Boolean},
    {"searchBarTextDidBeginEditing:", "searchBarTextDidBeginEditing:", kSearchBar},
    {"searchBarShouldEndEditing:", "searchBarShouldEndEditing:", kSearchBar, C::Result::Boolean},
    {"searchBarTextDidEndEditing:", "searchBarTextDidEndEditing:", kSearchBar},
    {"searchBarBookmarkButtonClicked:", "searchBarBookmarkButtonClicked:", kSearchBar},
    {"searchBarCancelButtonClicked:", "searchBarCancelButtonClicked:", kSearchBar},
    {"searchBarSearchButtonClicked:", "searchBarSearchButtonClicked:", kSearchBar},
    {"searchBarResultsListButtonClicked:", "searchBarResultsListButtonClicked:", kSearchBar},
};

}  // namespace

std::span<const VXFoundationCallback> VXSearchBarDelegateProtocol::callbacks() { return kSearchBarDelegateCallbacks; }

ObjCClass* VXSearchBarDelegateProtocol::viewModelClass() { return VXSearchBar::staticClass(); }

void VXSearchBarDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXSearchBarDelegateProtocol>& d) {
  declareFoundationFace(d);
}
