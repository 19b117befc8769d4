// The UISearchBarDelegate callbacks of a model.
#include "Foundation/NSString.h"
#include "Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "UIKit/UISearchBar.h"

namespace {

// Pairs the signature that the search-bar delegate protocol gives the selector with the search
// bar, the VXSearchBar class and any extra values. The callbacks below differ only in selector and
// arguments.
VXFoundationCallbackCall barCall(const VXModel& model, std::string_view selector, const Ref<UISearchBar>& searchBar,
                                 VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXSearchBarDelegateProtocol::functionInterface(selector), searchBar,
                                  VXSearchBar::staticClass(), std::move(values));
}

}  // namespace

void VXModel::searchBarTextDidChange(const Ref<UISearchBar>& searchBar, const std::string& searchText) const {
  // The new text is converted from UTF-8 to an NSString and passed as the one value after the
  // search bar.
  barCall(*this, "searchBar:textDidChange:", searchBar, {NSString::stringWithUTF8String(searchText)}).invoke();
}

bool VXModel::searchBarShouldBeginEditing(const Ref<UISearchBar>& searchBar) const {
  // Only a strict boolean answer counts. With no answer, or any other answer, editing may begin,
  // because the default is true.
  return barCall(*this, "searchBarShouldBeginEditing:", searchBar).invokeForStrictBool().value_or(true);
}

void VXModel::searchBarTextDidBeginEditing(const Ref<UISearchBar>& searchBar) const {
  barCall(*this, "searchBarTextDidBeginEditing:", searchBar).invoke();
}

bool VXModel::searchBarShouldEndEditing(const Ref<UISearchBar>& searchBar) const {
  // Same strict rule as should-begin: without a boolean answer the bar is allowed to end editing.
  return barCall(*this, "searchBarShouldEndEditing:", searchBar).invokeForStrictBool().value_or(true);
}

void VXModel::searchBarTextDidEndEditing(const Ref<UISearchBar>& searchBar) const {
  barCall(*this, "searchBarTextDidEndEditing:", searchBar).invoke();
}

void VXModel::searchBarBookmarkButtonClicked(const Ref<UISearchBar>& searchBar) const {
  // Button clicks carry only the search bar, and what the user function returns is ignored.
  barCall(*this, "searchBarBookmarkButtonClicked:", searchBar).invoke();
}

void VXModel::searchBarCancelButtonClicked(const Ref<UISearchBar>& searchBar) const {
  barCall(*this, "searchBarCancelButtonClicked:", searchBar).invoke();
}

void VXModel::searchBarSearchButtonClicked(const Ref<UISearchBar>& searchBar) const {
  barCall(*this, "searchBarSearchButtonClicked:", searchBar).invoke();
}

void VXModel::searchBarResultsListButtonClicked(const Ref<UISearchBar>& searchBar) const {
  barCall(*this, "searchBarResultsListButtonClicked:", searchBar).invoke();
}
