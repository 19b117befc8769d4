#pragma once
// A category of VXModel: the search bar callbacks: the bar's
// model first; the should-callbacks answer as the text inputs' do.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class UISearchBar;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelSearchBarCallbacks {
  static void searchBarTextDidChange(VXModel* model, const Ref<UISearchBar>& searchBar, const std::string& searchText);
  static bool searchBarShouldBeginEditing(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarTextDidBeginEditing(VXModel* model, const Ref<UISearchBar>& searchBar);
  static bool searchBarShouldEndEditing(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarTextDidEndEditing(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarBookmarkButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarCancelButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarSearchButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar);
  static void searchBarResultsListButtonClicked(VXModel* model, const Ref<UISearchBar>& searchBar);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
