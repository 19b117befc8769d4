#include "Foundation/NSArray.h"
#include "Foundation/NSError.h"
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSString.h"
#include "Helpers/ClassObjects/RuntimeLists.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXVariable/VXVariable.h"
#include "Foundation/NSValue.h"
#include "Runtime/NSBlock.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UICollectionViewCell.h"
#include "UIKit/UICollectionViewFlowLayout.h"
#include "UIKit/UIPickerView.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "WebKit/WKNavigation.h"
#include "WebKit/WKWebView.h"

namespace {

/// The texts of a list; anything else in it is refused.
VXModel::UniqueIds textSet(const Ref<NSArray>& list, const char* selector) {
  VXModel::UniqueIds texts;
  if (!list) return texts;
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    if (!text) throw NSException(NSException::InvalidArgument, std::string(selector) + " takes a list of texts");
    texts.insert(text->UTF8String());
  }
  return texts;
}

}  // namespace

void VXModel::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using M = VXModel;
  using A = VXMethodArgument;
  for (const char* name :
       {"UITableViewDataSource", "UITableViewDelegate", "UICollectionViewDataSource", "UICollectionViewDelegate",
        "UICollectionViewDelegateFlowLayout", "UIPickerViewDataSource", "UIPickerViewDelegate", "UITextFieldDelegate",
        "UITextViewDelegate", "UISearchBarDelegate", "UIScrollViewDelegate", "UIImagePickerControllerDelegate",
        "MKMapViewDelegate", "MKAnnotation", "WKNavigationDelegate", "HasObjectUniqueIdIndexerProtocol"})
    d.adopts(name);
  d.adopts(VXVariableDidSetDelegate::protocol());

  // Sets of unique ids cross as lists of texts.
  d.property(
      "_functionUniqueIdsSet", +[](M* self) { return textArray(self->functionUniqueIdsSet()); },
      +[](M* self, Ref<NSArray> ids) { self->setFunctionUniqueIdsSet(textSet(ids, "set_functionUniqueIdsSet:")); });
  d.property(
      "_protocolUniqueIdsSet", +[](M* self) { return textArray(self->protocolUniqueIdsSet()); },
      +[](M* self, Ref<NSArray> ids) { self->setProtocolUniqueIdsSet(textSet(ids, "set_protocolUniqueIdsSet:")); });
  d.property("_variablesSet", &M::variablesSet, &M::setVariablesSet);
  d.property("objectUniqueIdIndexer", &M::objectUniqueIdIndexer, &M::setObjectUniqueIdIndexer);

  d.method("save", &M::save);
  d.method("functionsSet", &M::functionsSet);
  d.method("addFunction:", objc::nonNull<&M::addFunction>);
  d.method("isFunctionImplemented:", &M::isFunctionImplemented);
  d.method("functionWithFunctionInterface:", &M::functionWithFunctionInterface);
  d.method("protocolsSet", &M::protocolsSet);
  d.method("addProtocol:", &M::addProtocol);
  d.method("removeProtocol:", &M::removeProtocol);
  d.method("conformsToVXProtocol:", &M::conformsToVXProtocol);
  d.method("allVariableNames", &M::allVariableNames);
  d.method("getVariableWithName:", &M::getVariableWithName)
      .described("method_getVariableWithName", {A::notNullNSStringClass()},
                 A::nullableClassMethodArgument(VXVariable::staticClass()));
  d.method("getVariableWithUniqueId:", &M::getVariableWithUniqueId)
      .described("method_getVariableWithUniqueId", {A::notNullNSStringClass()},
                 A::nullableClassMethodArgument(VXVariable::staticClass()));
  d.method("setVariable:", objc::nonNull<&M::setVariable>);
  d.method("removeVariableWithName:", &M::removeVariableWithName);
  d.described("method_getUniqueId", "uniqueId", {}, A::notNullNSStringClass());

  // The UIKit callbacks; respondsToSelector: decides which are answered.
  d.method("tableView:numberOfRowsInSection:", &M::tableViewNumberOfRowsInSection);
  d.method("numberOfSectionsInTableView:", &M::numberOfSectionsInTableView);
  d.method("tableView:cellForRowAtIndexPath:", &M::tableViewCellForRowAtIndexPath);
  d.method("tableView:heightForRowAtIndexPath:", &M::tableViewHeightForRowAtIndexPath);
  d.method("tableView:estimatedHeightForRowAtIndexPath:", &M::tableViewEstimatedHeightForRowAtIndexPath);
  d.method("tableView:shouldHighlightRowAtIndexPath:", &M::tableViewShouldHighlightRowAtIndexPath);
  d.method("tableView:didHighlightRowAtIndexPath:", &M::tableViewDidHighlightRowAtIndexPath);
  d.method("tableView:didUnhighlightRowAtIndexPath:", &M::tableViewDidUnhighlightRowAtIndexPath);
  d.method("tableView:didSelectRowAtIndexPath:", &M::tableViewDidSelectRowAtIndexPath);
  d.method("tableView:didDeselectRowAtIndexPath:", &M::tableViewDidDeselectRowAtIndexPath);
  d.method("collectionView:numberOfItemsInSection:", &M::collectionViewNumberOfItemsInSection);
  d.method("numberOfSectionsInCollectionView:", &M::numberOfSectionsInCollectionView);
  d.method("collectionView:cellForItemAtIndexPath:", &M::collectionViewCellForItemAtIndexPath);
  d.method("collectionView:shouldHighlightItemAtIndexPath:", &M::collectionViewShouldHighlightItemAtIndexPath);
  d.method("collectionView:didHighlightItemAtIndexPath:", &M::collectionViewDidHighlightItemAtIndexPath);
  d.method("collectionView:didUnhighlightItemAtIndexPath:", &M::collectionViewDidUnhighlightItemAtIndexPath);
  d.method("collectionView:shouldSelectItemAtIndexPath:", &M::collectionViewShouldSelectItemAtIndexPath);
  d.method("collectionView:didSelectItemAtIndexPath:", &M::collectionViewDidSelectItemAtIndexPath);
  d.method("collectionView:shouldDeselectItemAtIndexPath:", &M::collectionViewShouldDeselectItemAtIndexPath);
  d.method("collectionView:didDeselectItemAtIndexPath:", &M::collectionViewDidDeselectItemAtIndexPath);
  d.method("collectionView:layout:sizeForItemAtIndexPath:", &M::collectionViewLayoutSizeForItemAtIndexPath);
  d.method("collectionView:layout:minimumLineSpacingForSectionAtIndex:",
           &M::collectionViewLayoutMinimumLineSpacingForSectionAtIndex);
  d.method("collectionView:layout:minimumInteritemSpacingForSectionAtIndex:",
           &M::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex);
  d.method("collectionView:layout:referenceSizeForHeaderInSection:",
           &M::collectionViewLayoutReferenceSizeForHeaderInSection);
  d.method("collectionView:layout:referenceSizeForFooterInSection:",
           &M::collectionViewLayoutReferenceSizeForFooterInSection);
  d.method("numberOfComponentsInPickerView:", &M::numberOfComponentsInPickerView);
  d.method("pickerView:numberOfRowsInComponent:", &M::pickerViewNumberOfRowsInComponent);
  d.method("pickerView:didSelectRow:inComponent:", &M::pickerViewDidSelectRowInComponent);
  d.method("pickerView:widthForComponent:", &M::pickerViewWidthForComponent);
  d.method("pickerView:rowHeightForComponent:", &M::pickerViewRowHeightForComponent);
  d.method("pickerView:titleForRow:forComponent:", &M::pickerViewTitleForRowForComponent);
  d.method("scrollViewDidScroll:", &M::scrollViewDidScroll);
  d.method("scrollViewWillBeginDragging:", &M::scrollViewWillBeginDragging);
  d.method("scrollViewDidEndDragging:willDecelerate:", &M::scrollViewDidEndDraggingWillDecelerate);
  d.method("scrollViewShouldScrollToTop:", &M::scrollViewShouldScrollToTop);
  d.method("scrollViewDidScrollToTop:", &M::scrollViewDidScrollToTop);
  d.method("scrollViewWillBeginDecelerating:", &M::scrollViewWillBeginDecelerating);
  d.method("scrollViewDidEndDecelerating:", &M::scrollViewDidEndDecelerating);
  d.method("textFieldShouldBeginEditing:", &M::textFieldShouldBeginEditing);
  d.method("textFieldShouldEndEditing:", &M::textFieldShouldEndEditing);
  d.method("textFieldDidBeginEditing:", &M::textFieldDidBeginEditing);
  d.method("textFieldDidEndEditing:", &M::textFieldDidEndEditing);
  d.method("textFieldShouldClear:", &M::textFieldShouldClear);
  d.method("textFieldShouldReturn:", &M::textFieldShouldReturn);
  d.method("textField:shouldChangeCharactersInRange:replacementString:",
           &M::textFieldShouldChangeCharactersInRangeReplacementString);
  d.method("textViewShouldBeginEditing:", &M::textViewShouldBeginEditing);
  d.method("textViewShouldEndEditing:", &M::textViewShouldEndEditing);
  d.method("textViewDidBeginEditing:", &M::textViewDidBeginEditing);
  d.method("textViewDidEndEditing:", &M::textViewDidEndEditing);
  d.method("textView:shouldChangeTextInRange:replacementText:", &M::textViewShouldChangeTextInRangeReplacementText);
  d.method("searchBar:textDidChange:", &M::searchBarTextDidChange);
  d.method("searchBarShouldBeginEditing:", &M::searchBarShouldBeginEditing);
  d.method("searchBarTextDidBeginEditing:", &M::searchBarTextDidBeginEditing);
  d.method("searchBarShouldEndEditing:", &M::searchBarShouldEndEditing);
  d.method("searchBarTextDidEndEditing:", &M::searchBarTextDidEndEditing);
  d.method("searchBarBookmarkButtonClicked:", &M::searchBarBookmarkButtonClicked);
  d.method("searchBarCancelButtonClicked:", &M::searchBarCancelButtonClicked);
  d.method("searchBarSearchButtonClicked:", &M::searchBarSearchButtonClicked);
  d.method("searchBarResultsListButtonClicked:", &M::searchBarResultsListButtonClicked);
  d.method("mapView:regionWillChangeAnimated:", &M::mapViewRegionWillChangeAnimated);
  d.method("mapViewDidChangeVisibleRegion:", &M::mapViewDidChangeVisibleRegion);
  d.method("mapView:regionDidChangeAnimated:", &M::mapViewRegionDidChangeAnimated);
  d.method("mapViewWillStartLoadingMap:", &M::mapViewWillStartLoadingMap);
  d.method("mapViewDidFinishLoadingMap:", &M::mapViewDidFinishLoadingMap);
  d.method("mapViewWillStartRenderingMap:", &M::mapViewWillStartRenderingMap);
  d.method("mapViewDidFinishRenderingMap:fullyRendered:", &M::mapViewDidFinishRenderingMapFullyRendered);
  d.method("mapViewWillStartLocatingUser:", &M::mapViewWillStartLocatingUser);
  d.method("mapViewDidStopLocatingUser:", &M::mapViewDidStopLocatingUser);
  d.method("mapView:viewForAnnotation:", &M::mapViewViewForAnnotation);
  d.adopts("MKAnnotation");
  d.method("title", &M::annotationTitle);
  d.method("webView:didFinishNavigation:", &M::webViewDidFinishNavigation);
  d.method("webView:didFailNavigation:withError:", &M::webViewDidFailNavigationWithError);
  d.method("webView:decidePolicyForNavigationAction:decisionHandler:", &M::webViewDecidePolicyForNavigationAction);
}

Ref<VXMethodInvocation> VXModel::getVariableWithNameInvocation(const std::string& name) {
  return VXMethodInvocation::methodInvocationWithObjectAndArgument(
      selfRef(), describedMethod(VXModel::staticClass(), "method_getVariableWithName"),
      NSString::stringWithUTF8String(name));
}
