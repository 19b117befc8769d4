/*
 * Implements the banner placeholder. One table ties each size case to its raw text, its displayed
 * text and its size in points, and every lookup goes through that table. Every setter stores its
 * field and then rebuilds the label's text from all three fields. The size setter also resizes the
 * label and re-measures the pins. Each initialiser resets the fields before the view initialises.
 * The targeting text is parsed on demand into key/value pairs by two small helpers that trim and
 * split.
 */
#include "VXFPlugins/Views/VXGADBannerView/VXGADBannerView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace {

using Size = VXGADBannerView::VXGADAdSize;

// One row per size, holding its raw archive text, its displayed text and its size in points.
struct SizeInfo {
  Size size;
  const char* raw;
  const char* description;
  CGSize points;
};
// Rows are in the same order as the enumeration, and each case appears exactly once.
constexpr SizeInfo kSizes[] = {
    {Size::normal, "normal", "320x50", {320, 50}},
    {Size::mediumRectangle, "mediumRectangle", "300x250", {300, 250}},
    {Size::large, "large", "320x100", {320, 100}},
};

// Every case has a row, so the fallback to the first row (normal) is not reached for the three
// cases.
const SizeInfo& infoOf(Size size) {
  for (const SizeInfo& info : kSizes)
    if (info.size == size) return info;
  return kSizes[0];
}

/// The platform's system font size (UIFont.systemFontSize).
constexpr CGFloat kSystemFontSize = 14;

/// White space and line breaks off both ends.
std::string trimmed(std::string_view text) {
  // The same six characters that isspace treats as white space in the C locale.
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  // A text that is empty or all white space gives the empty text.
  if (first == std::string_view::npos) return {};
  // For example, "  a b \n" gives "a b". Inner spaces stay.
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

/// The text cut at every `separator` (a text without one is one piece).
std::vector<std::string_view> split(std::string_view text, char separator) {
  // "a,,b" gives "a", "" and "b". "" gives one empty piece, and a trailing separator gives an
  // empty last piece.
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

const char* VXGADBannerView::rawValue(VXGADAdSize size) { return infoOf(size).raw; }

std::optional<VXGADBannerView::VXGADAdSize> VXGADBannerView::adSizeFromRawValue(std::string_view raw) {
  for (const SizeInfo& info : kSizes)
    if (raw == info.raw) return info.size;
  return std::nullopt;
}

const char* VXGADBannerView::displayableDescription(VXGADAdSize size) { return infoOf(size).description; }

CGSize VXGADBannerView::sizeOf(VXGADAdSize size) { return infoOf(size).points; }

// The same state as the fields' default initialisers, applied again before any initialisation.
void VXGADBannerView::resetOwnFields() {
  adSize_ = VXGADAdSize::normal;
  adUnitID_.reset();
  customTargetingString_.reset();
}

id VXGADBannerView::initWithFrame(const CGRect& frame) {
  resetOwnFields();
  return VXView::initWithFrame(frame);
}

id VXGADBannerView::initWithView(const Ref<UIView>& view) {
  resetOwnFields();
  return VXView::initWithView(view);
}

// Black (white 0, alpha 1) background with white text. With zero lines allowed, each "\n" in the
// placeholder text starts a new line.
Ref<UIView> VXGADBannerView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto label = UIView::viewWithFrame<UILabel>(frame);
  label->setBackgroundColor(UIColor::colorWithWhite(0, 1));
  label->setTextColor(UIColor::colorWithWhite(1, 1));
  label->setNumberOfLines(0);
  label->setTextAlignment(NSTextAlignmentCenter);
  label->setFont(UIFontVXFCore::defaultFont(kSystemFontSize));
  return label;
}

// Explicit instantiation, matched by the extern template declaration in the header.
template class VXTypedView<VXGADBannerView, UILabel, VXView>;

void VXGADBannerView::setAdSize(VXGADAdSize size) {
  adSize_ = size;
  Ref<UILabel> label = labelView();
  // Only the size changes. For example, a label at (10, 20) set to mediumRectangle becomes 300 ×
  // 250 at (10, 20).
  CGRect frame = label->frame();
  frame.size = sizeOf(size);
  label->setFrame(frame);
  updatePlaceholderText();
  // Pin constants depend on the view's size, so they are recalculated after the frame changes.
  recalculateConstantsOfPinConstraints();
}

void VXGADBannerView::setAdSizeWithRawValue(const std::string& raw) {
  setAdSize(adSizeFromRawValue(raw).value_or(VXGADAdSize::normal));
}

void VXGADBannerView::setAdUnitID(const std::optional<std::string>& adUnitID) {
  adUnitID_ = adUnitID;
  updatePlaceholderText();
}

void VXGADBannerView::setCustomTargetingString(const std::optional<std::string>& targeting) {
  customTargetingString_ = targeting;
  updatePlaceholderText();
}

void VXGADBannerView::updatePlaceholderText() {
  labelView()->setText("Google Ads Test Mode\nAd Unit ID: " + adUnitID_.value_or("Not Provided") +
                       "\nKeys: " + customTargetingString_.value_or("No key-values") +
                       " - Ad Size: " + displayableDescription(adSize_));
}

std::optional<std::map<std::string, std::string>> VXGADBannerView::customTargetingDictionary() const {
  // Both a missing text and an empty text give no dictionary, not an empty one.
  if (!customTargetingString_ || customTargetingString_->empty()) return std::nullopt;
  std::map<std::string, std::string> targeting;
  for (std::string_view piece : split(*customTargetingString_, ',')) {
    const std::vector<std::string_view> parts = split(piece, '=');
    // Pieces that do not split into exactly two parts are dropped. For example, "a = 1, b=2, c,
    // d=e=f" gives {a: "1", b: "2"}. An empty key is kept, so "=x" gives {"": "x"}.
    if (parts.size() == 2) targeting[trimmed(parts[0])] = trimmed(parts[1]);
  }
  return targeting;
}
