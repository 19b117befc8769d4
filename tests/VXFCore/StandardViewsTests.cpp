// The spinner, blur, stack, image, web and map views and the location
// coordinate: their archives, described methods and the mended edges.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/MapKit/MKMapView.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIStackView.h"
#include "Platform/UIKit/UIVisualEffectView.h"
#include "Platform/WebKit/WKWebView.h"
#include "Platform/WebKit/WKWebViewConfiguration.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"
#include "VXFCore/Models/VXViews/VXBlurView/VXBlurView.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "VXFCore/Models/VXViews/VXStackView/VXStackView.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "tests/VXFCore/TestSupport.h"

namespace StandardViewsTests {

namespace {

// Builds a view of type T through initWithFrame with a fixed 100 x 50 frame at the origin. The
// blur test checks that this exact frame comes back on the UIKit view.
template <class T> Ref<T> madeWithFrame() {
  auto view = std::make_shared<T>();
  view->initWithFrame(CGRectMake(0, 0, 100, 50));
  return view;
}

// Builds a view of type T by reading it from an archive through initWithJSONDictionary. It is the
// reading half of every round trip in these tests, paired with jsonDictionary for writing.
template <class T> Ref<T> readFrom(const Ref<NSDictionary>& json) {
  auto view = std::make_shared<T>();
  view->initWithJSONDictionary(json);
  return view;
}

// Looks up the described method named by builder on cls and invokes it on view with the given
// arguments, returning what the invocation returns. It goes through the same invocation path a
// user function takes, not through the C++ setter, which matters where that path behaves
// differently.
id perform(const id& view, ObjCClass* cls, const char* builder, VXInvocation::Arguments arguments = {}) {
  return VXMethodInvocation::methodInvocationWithObject(view, describedMethod(cls, builder), std::move(arguments))
      ->invokeAndGetReturnedObject();
}

// Collects the unique identifier of each method that cls makes available, in the order
// availableMethods gives them. Tests compare the count with VXView's list to learn how many
// methods a view adds.
std::vector<std::string> identifiers(ObjCClass* cls) {
  std::vector<std::string> result;
  for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
    result.push_back(method->methodUniqueIdentifier());
  return result;
}

/// The last `count` keys of the dictionary, in order.
std::vector<std::string> lastKeys(const NSDictionary& json, size_t count) {
  std::vector<std::string> keys;
  const Ref<NSArray> allKeys = json.allKeys();
  for (const id& key : *allKeys) keys.push_back(key->description());
  // Keys are turned into text through description, and the result relies on allKeys keeping the
  // archive's insertion order. The tests use it to check that each view's own keys are written
  // last.
  return {keys.end() - static_cast<std::ptrdiff_t>(count), keys.end()};
}

// Wraps plain values as NSNumber or NSString objects so they can go into archives and into
// invocation argument lists.
id number(double value) { return NSNumber::numberWithDouble(value); }
id integer(NSInteger value) { return NSNumber::numberWithInteger(value); }
id boolean(bool value) { return NSNumber::numberWithBool(value); }
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// Archived styles are mapped when read: 0 becomes 101, and 1 and 2 become 100. The values 100 and
// 101, and an unknown value such as 7, pass through unchanged. With the color key removed, reading
// leaves the spinner's own colour in place, and writing always puts a color key back.
TEST(ActivityIndicatorView, ArchiveTranslatesOldStylesAndKeepsTheViewsColourWithoutOne) {
  Ref<NSMutableDictionary> json = madeWithFrame<VXActivityIndicatorView>()->jsonDictionary();
  // The spinner's archive ends with these three keys, after the keys of the base view.
  EXPECT_EQ(lastKeys(*json, 3), (std::vector<std::string>{"activityIndicatorViewStyle", "color", "hidesWhenStopped"}));
  json->removeObjectForKey("color");
  // For example, archived 0 is read as style 101 and written again as 101. The mapping happens
  // once, on read, and the written archive carries the value that was applied.
  for (auto [archived, applied] : {std::pair{0, 101}, {1, 100}, {2, 100}, {100, 100}, {101, 101}, {7, 7}}) {
    json->setObject(integer(archived), "activityIndicatorViewStyle");
    Ref<VXActivityIndicatorView> read = readFrom<VXActivityIndicatorView>(json);
    EXPECT_EQ(read->activityIndicatorView()->activityIndicatorViewStyle(), applied) << archived;
    auto written = read->jsonDictionary();
    EXPECT_EQ(cast<NSNumber>(written->objectForKey("activityIndicatorViewStyle"))->integerValue(), applied);
    EXPECT_TRUE(written->objectForKey("color")) << "the view's own colour is written";
  }
  // A user function's style goes to UIKit untranslated.
  auto spinner = readFrom<VXActivityIndicatorView>(json);
  // Through the described setter, 1 reaches UIKit as 1, whereas the same value read from the
  // archive became 100.
  perform(spinner, VXActivityIndicatorView::staticClass(), "method_setActivityIndicatorViewStyle", {integer(1)});
  EXPECT_EQ(spinner->activityIndicatorView()->activityIndicatorViewStyle(), 1);
}

// A spinner built from a frame neither hides when stopped nor starts hidden. Read from an archive
// without hidesWhenStopped, it keeps UIKit's default of true.
TEST(ActivityIndicatorView, StoppedSpinnersHideOnlyWhenTheirFlagSaysSo) {
  Ref<VXActivityIndicatorView> made = madeWithFrame<VXActivityIndicatorView>();
  EXPECT_FALSE(made->activityIndicatorView()->hidesWhenStopped());
  EXPECT_FALSE(made->activityIndicatorView()->isHidden());
  Ref<NSMutableDictionary> json = made->jsonDictionary();
  json->removeObjectForKey("hidesWhenStopped");  // UIKit's value (true) stays
  Ref<VXActivityIndicatorView> read = readFrom<VXActivityIndicatorView>(json);
  EXPECT_TRUE(read->activityIndicatorView()->hidesWhenStopped());
  // Starting leaves the view visible. The stop that follows hides it only because the flag read
  // from UIKit is true.
  perform(read, VXActivityIndicatorView::staticClass(), "method_startAnimating");
  EXPECT_TRUE(read->activityIndicatorView()->isAnimating());
  EXPECT_FALSE(read->activityIndicatorView()->isHidden());
  perform(read, VXActivityIndicatorView::staticClass(), "method_stopAnimating");
  EXPECT_TRUE(read->activityIndicatorView()->isHidden());
  // With the flag archived as false, stopping leaves the spinner visible.
  json->setObject(boolean(false), "hidesWhenStopped");
  Ref<VXActivityIndicatorView> visible = readFrom<VXActivityIndicatorView>(json);
  perform(visible, VXActivityIndicatorView::staticClass(), "method_stopAnimating");
  EXPECT_FALSE(visible->activityIndicatorView()->isHidden());
}

// The blur view shows a visual effect view with the regular blur style. It adds no described
// methods beyond VXView's, and it rejects subviews both when they are added directly and when they
// are read from an archive.
TEST(BlurView, ShowsTheRegularBlurAndTakesNoSubviews) {
  Ref<VXBlurView> blur = madeWithFrame<VXBlurView>();
  auto effect = cast<UIBlurEffect>(blur->visualEffectView()->effect());
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->style(), UIBlurEffectStyleRegular);
  EXPECT_EQ(blur->view()->frame(), CGRectMake(0, 0, 100, 50));
  EXPECT_EQ(identifiers(VXBlurView::staticClass()).size(), identifiers(VXView::staticClass()).size());
  // Direct insertion breaks an invariant with exactly this message.
  EXPECT_EQ(brokenInvariantMessage([&] { blur->addSubview(madeWithFrame<VXView>()); }),
            "You cannot insert subview at VXBlurView");

  Ref<NSMutableDictionary> json = blur->jsonDictionary();
  json->setObject(NSArray::arrayWithObjects({madeWithFrame<VXView>()->jsonDictionary()}), "subviews");
  // The message produced while reading may carry more text, so only its presence is checked.
  EXPECT_NE(brokenInvariantMessage([&] { readFrom<VXBlurView>(json); }).find("You cannot insert subview at VXBlurView"),
            std::string::npos);
}

// A fresh stack archives alignment, distribution, axis and spacing as zero, last and in that
// order. Read back with axis 1, alignment 3, distribution 1, spacing 8 and three subviews, the
// UIKit stack carries those settings and arranges the subviews in archive order.
TEST(StackView, ArchiveRoundTripsItsSettingsAndArrangesSubviewsInOrder) {
  Ref<NSMutableDictionary> json = madeWithFrame<VXStackView>()->jsonDictionary();
  EXPECT_EQ(lastKeys(*json, 4), (std::vector<std::string>{"alignment", "distribution", "axis", "spacing"}));
  for (const char* key : {"alignment", "distribution", "axis", "spacing"})
    EXPECT_EQ(cast<NSNumber>(json->objectForKey(key))->doubleValue(), 0) << key;
  json->setObject(integer(1), "axis");
  json->setObject(integer(3), "alignment");
  json->setObject(integer(1), "distribution");
  json->setObject(integer(8), "spacing");
  auto subviews = NSMutableArray::array();
  for (int i = 0; i < 3; ++i) subviews->addObject(madeWithFrame<VXView>()->jsonDictionary());
  json->setObject(subviews, "subviews");

  Ref<VXStackView> stack = readFrom<VXStackView>(json);
  const Ref<UIStackView> view = stack->stackView();
  EXPECT_EQ(view->axis(), 1);
  EXPECT_EQ(view->alignment(), 3);
  EXPECT_EQ(view->distribution(), 1);
  EXPECT_EQ(view->spacing(), 8);
  // Gathers the UIKit views behind the model's subviews, in model order, to compare against
  // arrangedSubviews.
  auto uikitViews = [&] {
    std::vector<Ref<UIView>> views;
    for (const auto& subview : stack->subviews()) views.push_back(subview->view());
    return views;
  };
  EXPECT_EQ(view->arrangedSubviews(), uikitViews());
  auto written = stack->jsonDictionary();
  auto spacing = cast<NSNumber>(written->objectForKey("spacing"));
  // Spacing is written as a floating-point number even though 8 was archived as an integer, while
  // alignment is still read back as the integer 3.
  EXPECT_TRUE(spacing->isFloatingPoint());
  EXPECT_EQ(spacing->doubleValue(), 8);
  EXPECT_EQ(cast<NSNumber>(written->objectForKey("alignment"))->integerValue(), 3);

  Ref<VXView> last = stack->subviews().back();
  // Moving the last subview to index 0 must reorder both the arranged subviews and the plain
  // subviews, so both lists are checked.
  stack->moveSubviewTo(last, 0);
  EXPECT_EQ(view->arrangedSubviews().front(), last->view());
  EXPECT_EQ(view->subviews().front(), last->view());
  EXPECT_EQ(identifiers(VXStackView::staticClass()).size(), identifiers(VXView::staticClass()).size());
}

TEST(StackView, SpacingComesBackFromTheArchiveTextAsItWasWritten) {
  // Each text is parsed as a bare JSON fragment, read into the stack, then written and serialised
  // again. The output must match the input text exactly, so that 1e-07 stays 1e-07 and
  // 12345.678901 keeps every digit through the round trip.
  for (const char* spacing : {"8.1", "0.1", "1e-07", "12345.678901"}) {
    SCOPED_TRACE(spacing);
    Ref<NSMutableDictionary> json = madeWithFrame<VXStackView>()->jsonDictionary();
    json->setObject(NSJSONSerialization::JSONObjectWithData(spacing, NSJSONSerialization::ReadingFragmentsAllowed),
                    "spacing");
    Ref<VXStackView> stack = readFrom<VXStackView>(json);
    EXPECT_EQ(stack->stackView()->spacing(), std::stod(spacing));
    const std::optional<std::string> written = NSJSONSerialization::dataWithJSONObject(
        stack->jsonDictionary()->objectForKey("spacing"), NSJSONSerialization::WritingFragmentsAllowed);
    EXPECT_EQ(written, spacing);
  }
}

// An empty image view archives neither an image nor an asset id. Once an image is shown, the image
// itself is archived. An asset id placed next to it is ignored on read, so the read view has no
// asset and writes no asset id.
TEST(ImageView, WritesTheAssetOrElseTheShownImage) {
  Ref<VXImageView> empty = madeWithFrame<VXImageView>();
  Ref<NSMutableDictionary> json = empty->jsonDictionary();
  EXPECT_FALSE(json->objectForKey("image"));
  EXPECT_FALSE(json->objectForKey("imageAssetUniqueId"));

  // A 3 x 2 red image at scale 1. Its size is checked after the round trip.
  empty->imageView()->setImage(UIImage::imageWithSize({3, 2}, UIColor::redColor(), 1));
  Ref<NSMutableDictionary> withImage = empty->jsonDictionary();
  ASSERT_TRUE(withImage->objectForKey("image"));
  withImage->setObject(text("VXImageAsset_unknown"), "imageAssetUniqueId");  // the embedded image wins
  // Reading happens while this object makes the application current.
  CurrentApplication current(VXApplication::application());
  Ref<VXImageView> read = readFrom<VXImageView>(withImage);
  ASSERT_TRUE(read->imageView()->image());
  EXPECT_EQ(read->imageView()->image()->size(), CGSizeMake(3, 2));
  EXPECT_FALSE(read->imageAsset());
  EXPECT_FALSE(read->jsonDictionary()->objectForKey("imageAssetUniqueId"));

  // No URL loads nothing and keeps the image.
  perform(read, VXImageView::staticClass(), "method_setImageWithUrl", {nullptr});
  EXPECT_FALSE(read->imageView()->isLoadingImage());
  EXPECT_TRUE(read->imageView()->image());
  // Unlike a null URL, a null asset clears the shown image.
  perform(read, VXImageView::staticClass(), "method_setImageAsset", {nullptr});
  EXPECT_FALSE(read->imageView()->image());

  // initWithView is not available for image views and breaks an invariant with this message.
  EXPECT_EQ(brokenInvariantMessage([&] { std::make_shared<VXImageView>()->initWithView(read->view()); }),
            "Use of unimplemented initializer 'init(view:)' for class 'VXFCore.VXImageView'");
  const std::vector<std::string> own = identifiers(VXImageView::staticClass());
  // Image views add seven described methods to VXView's, with cancelImageRequest listed last.
  ASSERT_EQ(own.size(), identifiers(VXView::staticClass()).size() + 7);
  EXPECT_EQ(own.back(), "VXImageView|cancelImageRequest");
}

// The web view archives four keys of its own, last. The options, urlString and
// autoHeightBasedOnContent round trip unchanged. Reading also turns inline media playback on and
// requires a user action for no media type.
TEST(WebView, ArchiveRoundTripsItsOptionsAndTheHardcodedURL) {
  Ref<NSMutableDictionary> json = madeWithFrame<VXWebView>()->jsonDictionary();
  EXPECT_EQ(lastKeys(*json, 4), (std::vector<std::string>{"allowsBackForwardNavigationGestures", "isScrollEnabled",
                                                          "minFontSize", "autoHeightBasedOnContent"}));
  json->setObject(boolean(true), "allowsBackForwardNavigationGestures");
  json->setObject(number(12.5), "minFontSize");
  json->setObject(boolean(false), "isScrollEnabled");
  json->setObject(text("https://example.com/a?b=1"), "urlString");
  json->setObject(boolean(true), "autoHeightBasedOnContent");
  Ref<VXWebView> web = readFrom<VXWebView>(json);
  EXPECT_TRUE(web->webView()->configuration()->allowsInlineMediaPlayback());
  EXPECT_EQ(web->webView()->configuration()->mediaTypesRequiringUserActionForPlayback(), 0);
  EXPECT_FALSE(web->webView()->scrollView()->isScrollEnabled());
  auto written = web->jsonDictionary();
  for (const char* key : {"allowsBackForwardNavigationGestures", "minFontSize", "isScrollEnabled", "urlString",
                          "autoHeightBasedOnContent"})
    EXPECT_TRUE(written->objectForKey(key)->isEqual(json->objectForKey(key).get())) << key;

  // With no application running, the queued load loads nothing (logged).
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scoped(log);
  CurrentApplication none;
  web->invokeAfterSetupInvocations();
  EXPECT_FALSE(web->webView()->URL());
  ASSERT_EQ(log->errors.size(), 1u);
  EXPECT_NE(log->errors[0].find("no application is running"), std::string::npos);
  // Text that is no URL queues nothing.
  json->setObject(text("not a url"), "urlString");
  Ref<VXWebView> noURL = readFrom<VXWebView>(json);
  EXPECT_FALSE(noURL->hardcodedURL());
  EXPECT_FALSE(noURL->jsonDictionary()->objectForKey("urlString"));
  EXPECT_EQ(log->errors.size(), 2u);
}

TEST(WebView, SimpleVariantsAreNamedWithGreekLettersAndDelegatesFollowTheModel) {
  // Simple variants spell EA with the Greek capitals Epsilon and Alpha. The Latin spelling names
  // no method and breaks an invariant.
  EXPECT_TRUE(VXMethod::methodWithMethodUniqueIdentifier("VXWebView|loadURLRequest\u0395\u0391SimpleWith:"));
  EXPECT_NE(brokenInvariantMessage(
                [] { VXMethod::methodWithMethodUniqueIdentifier("VXWebView|loadURLRequestEASimpleWith:"); }),
            "(no broken invariant)");
  // Web views add 22 described methods to VXView's.
  ASSERT_EQ(identifiers(VXWebView::staticClass()).size(), identifiers(VXView::staticClass()).size() + 22);

  Ref<VXWebView> web = madeWithFrame<VXWebView>();
  auto model = std::make_shared<VXModel>();
  model->init();
  // Handing the model over as every foundation protocol makes it the navigation delegate but
  // leaves the UI delegate null. Passing null clears the navigation delegate on both the UIKit
  // view and the wrapper.
  web->setAllFoundationProtocolsTo(model);
  EXPECT_EQ(web->webView()->navigationDelegate(), model);
  EXPECT_FALSE(web->webView()->UIDelegate()) << "only a screen answers the page's panels";
  web->setAllFoundationProtocolsTo(nullptr);
  EXPECT_FALSE(web->webView()->navigationDelegate());
  EXPECT_FALSE(web->webViewNavigationDelegate());
}

// Map type, centre, span and the switches round trip as numbers, and the archived region is
// applied without animation. isZoomEnabled is compared at its default in both dictionaries.
TEST(MapView, ArchiveRoundTripsTypeRegionAndSwitches) {
  Ref<NSMutableDictionary> json = madeWithFrame<VXMapView>()->jsonDictionary();
  json->setObject(integer(2), "mapType");
  json->setObject(number(52.5), "centerLatitude");
  json->setObject(number(13.4), "centerLongitude");
  json->setObject(number(0.5), "spanLatitudeDelta");
  json->setObject(number(0.25), "spanLongitudeDelta");
  json->setObject(boolean(false), "isRotateEnabled");
  json->setObject(boolean(true), "showsTraffic");
  Ref<VXMapView> map = readFrom<VXMapView>(json);
  EXPECT_FALSE(map->mapView()->lastRegionChangeWasAnimated());
  auto written = map->jsonDictionary();
  for (const char* key : {"mapType", "centerLatitude", "centerLongitude", "spanLatitudeDelta", "spanLongitudeDelta",
                          "isRotateEnabled", "showsTraffic", "isZoomEnabled"})
    EXPECT_EQ(cast<NSNumber>(written->objectForKey(key))->doubleValue(),
              cast<NSNumber>(json->objectForKey(key))->doubleValue())
        << key;

  // A region with a key missing keeps the map's region (logged).
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scoped(log);
  // Without centerLongitude the archived region is not applied. The map keeps its default centre
  // latitude of 0 rather than 52.5, and one error is logged.
  json->removeObjectForKey("centerLongitude");
  EXPECT_EQ(readFrom<VXMapView>(json)->mapView()->region().center.latitude, 0);
  EXPECT_EQ(log->errors.size(), 1u);
}

// Described setters ignore values the map cannot take. Map type -1 leaves type 2 in place, and a
// region call with flag 2 leaves the region from the call with flag 1. Each rejected call logs one
// error.
TEST(MapView, UserFunctionsValuesTheMapCannotTakeAreIgnored) {
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scoped(log);
  Ref<VXMapView> map = madeWithFrame<VXMapView>();
  ObjCClass* const cls = VXMapView::staticClass();
  perform(map, cls, "method_setMapType", {integer(2)});
  perform(map, cls, "method_setMapType", {integer(-1)});
  EXPECT_EQ(cast<NSNumber>(perform(map, cls, "method_getMapType"))->integerValue(), 2);
  // The first argument becomes the centre latitude, and the last, 1, makes the change animated.
  perform(map, cls, "method_setRegion", {number(1), number(2), number(3), number(4), integer(1)});
  EXPECT_TRUE(map->mapView()->lastRegionChangeWasAnimated());
  perform(map, cls, "method_setRegion", {number(9), number(9), number(9), number(9), integer(2)});
  EXPECT_EQ(map->mapView()->region().center.latitude, 1);
  EXPECT_EQ(log->errors.size(), 2u);

  // A null title adds an annotation without a title. Titles are listed in the order the
  // annotations were added.
  perform(map, cls, "method_addAnnotationEASimple", {number(1), number(2), nullptr});
  perform(map, cls, "method_addAnnotationEASimple", {number(3), number(4), text("Pier")});
  EXPECT_EQ(map->mapView()->annotationTitles(),
            (std::vector<std::optional<std::string>>{std::nullopt, std::string("Pier")}));
  // No method for getting the region is described.
  for (const std::string& identifier : identifiers(cls))
    EXPECT_EQ(identifier.find("getRegion"), std::string::npos) << identifier;
  // Map views add 24 described methods to VXView's.
  EXPECT_EQ(identifiers(cls).size(), identifiers(VXView::staticClass()).size() + 24);
}

// A coordinate made through the class initialiser keeps both numbers. It equals only a coordinate
// with the same two values and never a number. A NaN coordinate is not equal even to itself, as
// double comparison implies. A latitude outside the usual range, such as 200, is kept as given.
TEST(LocationCoordinate, EqualOnlyToTheSameTwoNumbers) {
  auto made = perform<id>("VXLocationCoordinate2D|classInitWithLatitude:longitude:", nullptr,
                          cast<NSNumber>(number(52.5)), cast<NSNumber>(number(13.4)));
  auto coordinate = cast<VXLocationCoordinate2D>(made);
  ASSERT_TRUE(coordinate);
  EXPECT_EQ(coordinate->toCLLocationCoordinate2D().latitude, 52.5);
  EXPECT_EQ(coordinate->toCLLocationCoordinate2D().longitude, 13.4);
  EXPECT_TRUE(coordinate->isEqual(VXLocationCoordinate2D::coordinate(52.5, 13.4).get()));
  EXPECT_FALSE(coordinate->isEqual(VXLocationCoordinate2D::coordinate(52.5, 13.5).get()));
  EXPECT_FALSE(coordinate->isEqual(number(52.5).get()));
  auto notANumber = VXLocationCoordinate2D::coordinate(std::nan(""), 0);
  EXPECT_FALSE(notANumber->isEqual(notANumber.get()));
  EXPECT_EQ(VXLocationCoordinate2D::coordinate(200, -400)->latitude(), 200);
}

}  // namespace

}  // namespace StandardViewsTests
