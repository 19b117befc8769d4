// The UISearchBarDelegate callbacks of a model.
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UISearchBar.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+SearchBarCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"

namespace {

// Builds the call for the search bar callbacks in the same way as the other callback files. It
// uses the search bar delegate protocol's function for the selector, the bar, VXSearchBar's class,
// and any extra values moved in after the bar.
VXFoundationCallbackCall barCall(const VXModel& model, std::string_view selector, const Ref<UISearchBar>& searchBar,
                                 VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXSearchBarDelegateProtocol::functionInterface(selector), searchBar,
                                  VXSearchBar::staticClass(), std::move(values));
}

}  // namespace

void VXModelSearchBarCallbacks::searchBarTextDidChange(VXModel* model, const Ref<UISearchBar>& searchBar,
                                                       const std::string& searchText) {
  // The new text arrives as a std::string and is handed to the model as an NSString made from its
  // UTF-8 bytes. It is the only value after the bar.
  barCall(*model, "searchBar:textDidChange:", searchBar, {NSString::stringWithUTF8String(searchText)}).invoke();
}

bool VXModelSearchBarCallbacks::searchBarShouldBeginEditing(VXModel* model, const Ref<UISearchBar>& searchBar) {
  // The answer falls back to true, so a model without this function lets the bar begin editing.
  // Only a strict boolean answer of false turns it down.
  return barCall(*model, "searchBarShouldBeginEditing:", searchBar).invokeForStrictBool().value_or(true);
}

void VXModelSearchBarCallbacks::searchBarTextDidBeginEditing(VXModel* model, const Ref<UISearchBar>& searchBar) {
  barCall(*model, "searchBarTextDidBeginEditing:", searchBar).invoke();
}

bool VXModelSearchBarCallbacks::searchBarShouldEndEditing(VXModel* model, const Ref<UISearchBar>& searchBar) {
  // This uses the same strict rule and default as should-begin. Ending is refused only by a false
  // answer, so a failed or non-boolean answer still ends editing.
  return barCall(*model, "searchBarShouldEndEditing:", searchBar).invokeForStrictBool().value_or(true);
}

void VXModelSearchBarCallbacks::searchBarTextDidEndEditing(VXModel* model, const Ref<UISearchBar>& searchBar) {
  barCall(*model, "searchBarTextDidEndEditing:", searchBar).invoke();
}

void VXModelSearchBarCallbacks::searchBarBookmarkButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar) {
  // The button callbacks carry no value beyond the bar, and any answer from the model's function
  // is ignored.
  barCall(*model, "searchBarBookmarkButtonClicked:", searchBar).invoke();
}

void VXModelSearchBarCallbacks::searchBarCancelButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar) {
  barCall(*model, "searchBarCancelButtonClicked:", searchBar).invoke();
}

void VXModelSearchBarCallbacks::searchBarSearchButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar) {
  barCall(*model, "searchBarSearchButtonClicked:", searchBar).invoke();
}

void VXModelSearchBarCallbacks::searchBarResultsListButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar) {
  barCall(*model, "searchBarResultsListButtonClicked:", searchBar).invoke();
}

// Each selector is bound to the function that passes the same string to barCall, so renaming one
// side alone would split the declared method from the protocol function it runs.
void VXModelSearchBarCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelSearchBarCallbacks;
  // This is the only search bar selector with two parts, matching the single text value its
  // function adds.
  d.method("searchBar:textDidChange:", &C::searchBarTextDidChange);
  d.method("searchBarShouldBeginEditing:", &C::searchBarShouldBeginEditing);
  d.method("searchBarTextDidBeginEditing:", &C::searchBarTextDidBeginEditing);
  d.method("searchBarShouldEndEditing:", &C::searchBarShouldEndEditing);
  d.method("searchBarTextDidEndEditing:", &C::searchBarTextDidEndEditing);
  d.method("searchBarBookmarkButtonClicked:", &C::searchBarBookmarkButtonClicked);
  d.method("searchBarCancelButtonClicked:", &C::searchBarCancelButtonClicked);
  d.method("searchBarSearchButtonClicked:", &C::searchBarSearchButtonClicked);
  d.method("searchBarResultsListButtonClicked:", &C::searchBarResultsListButtonClicked);
}
