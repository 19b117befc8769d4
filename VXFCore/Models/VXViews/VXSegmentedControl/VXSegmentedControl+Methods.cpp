/*
 * Declares VXSegmentedControl's runtime face: its typed view, the default font methods, and the
 * described methods that user functions and the archive call by builder name. Entries with
 * .on(kView) forward to the UISegmentedControl. Entries chained onto d.method run the model's own
 * members for image assets, titles, insertion, removal, content offsets, title colours and fonts.
 * Per-segment entries take the segment index as a non-null integer. The archive code passes these
 * builder names to describedGetterValue, so the two must change together.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"

void VXSegmentedControl::declareRuntimeFace(VXClassDeclaration<VXSegmentedControl>& d) {
  using S = VXSegmentedControl;
  using A = VXMethodArgument;
  constexpr const char* kView = "view";
  // An argument or result of the given class that may be null.
  const auto nullable = [](ObjCClass* cls) { return A::nullableClassMethodArgument(cls); };
  ObjCClass* const asset = VXImageAsset::staticClass();
  ObjCClass* const color = UIColor::staticClass();
  ObjCClass* const font = UIFont::staticClass();
  // Returns a new non-null integer argument on each call; it is used for segment indices and for
  // the segment count.
  const auto index = [] { return A::notNullInt(); };

  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.method("defaultNormalStateFont", &S::defaultNormalStateFont);
  d.method("defaultSelectedStateFont", &S::defaultSelectedStateFont);

  // The described methods: the view's, then the segmented control's 33.
  d.listsSuperclassEntriesFirst();
  // Image assets go through the model, which keeps imageAssetsDict_, rather than through the view.
  d.method("imageAssetFor:", &S::imageAssetFor).described("method_imageAssetForSegmentAt", {index()}, nullable(asset));
  d.method("setImageAsset:at:", &S::setImageAssetAt)
      .described("method_setImageAssetForSegmentAt", {nullable(asset), index()});
  // The title is read from the view but set through the model's setTitleAt.
  d.described("method_titleForSegmentAt", "titleForSegmentAtIndex:", {index()}, A::nullableNSStringClass()).on(kView);
  d.method("setTitle:at:", &S::setTitleAt)
      .described("method_setTitleForSegmentAt", {A::nullableNSStringClass(), index()});
  d.described("method_getNumberOfSegments", "numberOfSegments", {}, A::notNullInt()).on(kView);
  // The count setter is the model's setNumberOfSegments, and its one argument uses the same
  // integer kind as an index.
  d.method("setNumberOfSegments:", &S::setNumberOfSegments).described("method_setNumberOfSegments", {index()});
  d.described("method_getSelectedSegmentIndex", "selectedSegmentIndex", {}, A::notNullInt()).on(kView);
  d.described("method_setSelectedSegmentIndex", "setSelectedSegmentIndex:", {index()}).on(kView);
  d.described("method_isEnabledForSegment", "isEnabledForSegmentAtIndex:", {index()}, A::notNullBool()).on(kView);
  d.described("method_setEnabledForSegmentAt", "setEnabled:forSegmentAtIndex:", {A::notNullBool(), index()}).on(kView);
  // Inserting an image goes through the model, while inserting a title (below) goes straight to
  // the view.
  d.method("insertImageAsset:at:animated:", &S::insertImageAssetAtAnimated)
      .described("method_insertSegmentWithImageAtSegmentAnimated", {nullable(asset), index(), A::notNullBool()});
  d.described("method_insertSegmentWithTitleAtSegmentAnimated",
              "insertSegmentWithTitle:atIndex:animated:", {A::nullableNSStringClass(), index(), A::notNullBool()})
      .on(kView);
  d.method("removeSegmentAt:animated:", &S::removeSegmentAtAnimated)
      .described("method_removeSegmentAtSegmentAnimated", {index(), A::notNullBool()});
  d.described("method_getIsMomentary", "isMomentary", {}, A::notNullBool()).on(kView);
  d.described("method_setIsMomentary", "setMomentary:", {A::notNullBool()}).on(kView);
  d.method("setContentOffsetWidth:forSegmentAt:", &S::setContentOffsetWidthForSegmentAt)
      .described("method_setContentOffsetWidthForSegmentAt", {A::notNullFloat(), index()});
  d.method("setContentOffsetHeight:forSegmentAt:", &S::setContentOffsetHeightForSegmentAt)
      .described("method_setContentOffsetHeightForSegmentAt", {A::notNullFloat(), index()});
  // These builder names end in AtSegment, and the archive writer calls them by exactly these
  // names.
  d.method("contentOffsetWidthForSegmentAt:", &S::contentOffsetWidthForSegmentAt)
      .described("method_contentOffsetWidthForSegmentAtSegment", {index()}, A::notNullFloat());
  d.method("contentOffsetHeightForSegmentAt:", &S::contentOffsetHeightForSegmentAt)
      .described("method_contentOffsetHeightForSegmentAtSegment", {index()}, A::notNullFloat());
  d.described("method_widthForSegmentAt", "widthForSegmentAtIndex:", {index()}, A::notNullFloat()).on(kView);
  d.described("method_setWidthForSegmentAt", "setWidth:forSegmentAtIndex:", {A::notNullFloat(), index()}).on(kView);
  d.described("method_getApportionsSegmentWidthsByContent", "apportionsSegmentWidthsByContent", {}, A::notNullBool())
      .on(kView);
  d.described("method_setApportionsSegmentWidthsByContent", "setApportionsSegmentWidthsByContent:", {A::notNullBool()})
      .on(kView);
  d.described("method_getSelectedSegmentTintColor", "selectedSegmentTintColor", {}, nullable(color)).on(kView);
  d.described("method_setSelectedSegmentTintColor", "setSelectedSegmentTintColor:", {nullable(color)}).on(kView);
  // Title colours and fonts are the model's methods; displayed gives each entry the name it is
  // shown under.
  d.method("getTitleColorSelected", &S::getTitleColorSelected)
      .described("method_getTitleColorSelected", {}, nullable(color))
      .displayed("Get Title Color Selected");
  d.method("getTitleColorNotSelected", &S::getTitleColorNotSelected)
      .described("method_getTitleColorNotSelected", {}, nullable(color))
      .displayed("Get Title Color Unselected");
  d.method("setTitleColorSelected:", &S::setTitleColorSelected)
      .described("method_setTitleColorSelected", {nullable(color)})
      .displayed("Set Title Color Selected");
  d.method("setTitleColorNotSelected:", &S::setTitleColorNotSelected)
      .described("method_setTitleColorNotSelected", {nullable(color)})
      .displayed("Set Title Color Unselected");
  d.method("getFontForSelectedState", &S::getFontForSelectedState)
      .described("method_getSelectedStateFont", {}, nullable(font))
      .displayed("Get Selected Segment Font");
  d.method("getFontForNormalState", &S::getFontForNormalState)
      .described("method_getNormalStateFont", {}, nullable(font))
      .displayed("Get Not Selected Segments Font");
  d.method("setFontForSelectedState:", &S::setFontForSelectedState)
      .described("method_setSelectedStateFont", {nullable(font)})
      .displayed("Set Selected Segment Font");
  d.method("setFontForNormalState:", &S::setFontForNormalState)
      .described("method_setNormalStateFont", {nullable(font)})
      .displayed("Set Not Selected Segments Font");
}
