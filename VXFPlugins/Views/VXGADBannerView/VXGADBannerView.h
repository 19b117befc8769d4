#pragma once
// The place an app description keeps for an ad banner. No ad is requested
// or shown: the view is a black label that says it is in test mode and
// repeats its ad unit id, its custom targeting text and its size; the size
// setting resizes the view to the standard banner sizes.
//
// Runtime: "VXFPlugins.VXGADBannerView", adopting
// "NeedLoadedUIViewControllerReferenceProtocol"; its face is declared in
// VXGADBannerView+Methods.cpp and listed in docs/runtime-faces.md, the
// archive ("adSize", "customTargetingString", "adUnitID") in
// VXGADBannerView+Archive.cpp.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UILabel;
class UIViewController;

class VXGADBannerView;
extern template class VXTypedView<VXGADBannerView, UILabel, VXView>;

class VXGADBannerView : public VXTypedView<VXGADBannerView, UILabel, VXView> {
  VX_OBJECT_NAMED(VXGADBannerView, VXView, "VXFPlugins.VXGADBannerView")
 public:
  enum class VXGADAdSize { normal, mediumRectangle, large };
  /// "normal", "mediumRectangle", "large".
  static const char* rawValue(VXGADAdSize size);
  static std::optional<VXGADAdSize> adSizeFromRawValue(std::string_view raw);
  /// "320x50", "300x250", "320x100".
  static const char* displayableDescription(VXGADAdSize size);
  /// 320 × 50, 300 × 250, 320 × 100 points.
  static CGSize sizeOf(VXGADAdSize size);

  VXGADBannerView() = default;  // not initialised yet: use an initialiser

  // Each starts with the normal size and no unit id or targeting.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The view keys, then "adSize" (required, one of the raw values),
  /// "customTargetingString" and "adUnitID" (each when a text), straight
  /// into the fields; then the text is shown once. The frame stays the
  /// archive's.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys, "adSize", and the two texts when there are any.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A black UILabel with white, centred text on any number of lines, in
  /// the default font at the system font size.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;
  /// The UIKit view, which must be a UILabel.
  Ref<UILabel> labelView() const { return typedUIView(); }

  VXGADAdSize adSize() const { return adSize_; }
  /// Resizes the view (keeping its origin), shows the text and re-measures
  /// the pins.
  void setAdSize(VXGADAdSize size);
  std::string getAdSize() const { return rawValue(adSize_); }
  /// A text that names no size gives normal.
  void setAdSizeWithRawValue(const std::string& raw);
  const std::optional<std::string>& adUnitID() const { return adUnitID_; }
  void setAdUnitID(const std::optional<std::string>& adUnitID);
  const std::optional<std::string>& customTargetingString() const { return customTargetingString_; }
  void setCustomTargetingString(const std::optional<std::string>& targeting);

  /// Shows "Google Ads Test Mode\nAd Unit ID: <id or Not Provided>\nKeys:
  /// <targeting or No key-values> - Ad Size: <size>".
  void updatePlaceholderText();
  /// The targeting text's "key=value" pieces (separated by ","), each part
  /// trimmed of white space; pieces of another shape are skipped, a later
  /// key replaces an earlier one. None for an empty text.
  std::optional<std::map<std::string, std::string>> customTargetingDictionary() const;
  /// Does nothing: no ad is requested.
  void loadRequest() {}
  /// Does nothing: the banner needs no view controller.
  void setLoadedUIViewControllerReference(const Ref<UIViewController>&) {}

  static void declareRuntimeFace(VXClassDeclaration<VXGADBannerView>& d);

 private:
  void resetOwnFields();

  VXGADAdSize adSize_ = VXGADAdSize::normal;
  std::optional<std::string> adUnitID_;
  std::optional<std::string> customTargetingString_;
};
