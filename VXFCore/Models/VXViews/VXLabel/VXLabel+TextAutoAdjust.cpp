/*
 * Derives a label's sizing mode from its enabled pin constraints and keeps the frame, the pins and
 * the text in agreement. textAutoAdjustMode reads the mode from the pins, and
 * setTextAutoAdjustMode rewrites the pins, then refits and re-measures.
 * recalculateFrameBasedOnTextAutoAdjustMode measures the text with the label's font and resizes
 * the frame. recalculateConstantsOfPinConstraints falls back to a less automatic mode wherever the
 * measured pins disagree with the text. While the application runs, a text observer refits the
 * label. The mode is never stored; every call recomputes it from the pins.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "VXFCore/Models/Values/NSString+VXFCore.h"

namespace {

using Attribute = VXLayoutAttribute;
using Mode = VXLabel::TextAutoAdjustMode;

/// The attributes pinned now.
class Pins {
 public:
  // Holds a copy taken when constructed, so enabling or disabling pins afterwards does not change
  // its answers.
  explicit Pins(std::vector<Attribute> attributes) : attributes_(std::move(attributes)) {}
  bool has(Attribute attribute) const { return std::ranges::find(attributes_, attribute) != attributes_.end(); }
  bool leftAndRight() const { return has(Attribute::left) && has(Attribute::right); }
  bool topAndBottom() const { return has(Attribute::top) && has(Attribute::bottom); }
  size_t count() const { return attributes_.size(); }

 private:
  std::vector<Attribute> attributes_;
};

/// The label's text where it lies: a copy of a long text would cost each
/// measure more than the measure itself.
std::string_view textOf(const UILabel& label) {
  // A label without text is measured as the empty text.
  const std::optional<std::string>& text = label.text();
  return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

std::optional<Mode> VXLabel::textAutoAdjustModeFromRawValue(NSInteger rawValue) {
  // Only 0...2 are cases; for example, 3 or -1 gives none.
  if (rawValue < 0 || rawValue > 2) return std::nullopt;
  return static_cast<Mode>(rawValue);
}

std::optional<std::string> VXLabel::displayableDescription(Mode mode) {
  switch (mode) {
    case Mode::autoWidth: return "Auto Width";
    case Mode::autoHeight: return "Auto Height";
    case Mode::fixedSize: return "Fixed Size";
  }
  // Reached only by a value outside the three cases.
  return std::nullopt;
}

CGFloat VXLabel::textWidth() const {
  Ref<UILabelCustom> label = labelView();
  // The font is dereferenced, so the view must have one; the width is that of the text on a single
  // line.
  return NSStringVXFCore::boundingRectWidth(textOf(*label), *label->font());
}

CGFloat VXLabel::textHeight(CGFloat width) const {
  Ref<UILabelCustom> label = labelView();
  // The height of the text wrapped at the given width.
  return NSStringVXFCore::boundingRectHeight(textOf(*label), width, *label->font());
}

Mode VXLabel::textAutoAdjustMode() const {
  const Pins pins(getEnabledPinConstraintAttributesArray());
  // The checks run in order. For example, left, right, top and height make a count of 4, which is
  // fixed size, and top with bottom is fixed size at any count.
  if (pins.count() >= 4 || pins.topAndBottom()) return Mode::fixedSize;
  // For example, left, right and height (count 3) is fixed size.
  if (pins.has(Attribute::height) && (pins.has(Attribute::width) || pins.leftAndRight())) return Mode::fixedSize;
  // For example, width and top is auto height, while height alone falls through to auto width.
  if (pins.has(Attribute::width) || pins.leftAndRight()) return Mode::autoHeight;
  return Mode::autoWidth;
}

void VXLabel::setTextAutoAdjustMode(Mode mode) {
  // The snapshot is taken before any change, so each decision below reads the original pins.
  const Pins before(getEnabledPinConstraintAttributesArray());
  switch (mode) {
    case Mode::autoWidth:
      // For example, left, right, top and bottom become left, top and height. That is count 3 with
      // neither a width nor both sides, which reads back as auto width.
      enablePinConstraint(Attribute::height);
      if (before.leftAndRight()) disablePinConstraint(Attribute::right);
      if (before.topAndBottom()) disablePinConstraint(Attribute::bottom);
      disablePinConstraint(Attribute::width);
      break;
    case Mode::autoHeight:
      // For example, left and top become left, top and width, which reads back as auto height.
      if (!before.leftAndRight()) enablePinConstraint(Attribute::width);
      if (before.topAndBottom()) disablePinConstraint(Attribute::bottom);
      disablePinConstraint(Attribute::height);
      break;
    case Mode::fixedSize:
      // For example, left and top become left, top, width and height (count 4), which reads back
      // as fixed size.
      if (!before.leftAndRight()) enablePinConstraint(Attribute::width);
      if (!before.topAndBottom()) enablePinConstraint(Attribute::height);
      break;
  }
  // In fixed size the refit returns at once; otherwise it also re-measures, so the constants are
  // measured again by the next call.
  recalculateFrameBasedOnTextAutoAdjustMode();
  VXLabel::recalculateConstantsOfPinConstraints();
}

void VXLabel::recalculateFrameBasedOnTextAutoAdjustMode() {
  const Mode mode = textAutoAdjustMode();
  // A fixed-size label keeps its frame as it is.
  if (mode == Mode::fixedSize) return;
  Ref<UILabelCustom> label = labelView();
  const CGRect old = label->frame();
  // Auto width measures the single-line width, while auto height keeps the current width; the
  // height is always measured at the chosen width.
  const CGFloat width = mode == Mode::autoWidth ? textWidth() : CGRectGetWidth(old);
  const CGFloat height = textHeight(width);
  // The pinned far edge stays where it was: the right one for auto width,
  // the bottom one for auto height.
  CGPoint origin = old.origin;
  if (mode == Mode::autoWidth && getPinConstraintFor(Attribute::right)->isEnabled())
    origin.x = CGRectGetMaxX(old) - width;
  if (mode == Mode::autoHeight && getPinConstraintFor(Attribute::bottom)->isEnabled())
    origin.y = CGRectGetMaxY(old) - height;
  label->setFrame(CGRectMake(origin.x, origin.y, width, height));
  // The constants are re-measured against the new frame.
  VXLabel::recalculateConstantsOfPinConstraints();
}

void VXLabel::recalculateConstantsOfPinConstraints() {
  const Ref<VXPinConstraint> widthPin = getPinConstraintFor(Attribute::width);
  const Ref<VXPinConstraint> heightPin = getPinConstraintFor(Attribute::height);
  // Exact comparisons: right after the frame was fitted they agree.
  auto differs = [](const Ref<VXPinConstraint>& pin, CGFloat expected) {
    // A pin that gives no measurement counts as differing.
    std::optional<CGFloat> measured = pin->currentConstantWithSuperview();
    return !measured || *measured != expected;
  };
  switch (textAutoAdjustMode()) {
    case Mode::autoWidth: {
      const CGFloat width = textWidth();
      const CGFloat height = textHeight(width);
      // Each switch goes through setTextAutoAdjustMode, which refits and re-measures before the
      // next check runs; the expected height is the one computed before the first switch.
      if (differs(widthPin, width)) setTextAutoAdjustMode(Mode::autoHeight);
      if (differs(heightPin, height)) setTextAutoAdjustMode(Mode::fixedSize);
      break;
    }
    case Mode::autoHeight:
      // The height is expected at the frame's current width.
      if (differs(heightPin, textHeight(CGRectGetWidth(labelView()->frame())))) setTextAutoAdjustMode(Mode::fixedSize);
      break;
    case Mode::fixedSize: break;
  }
  // After the mode settles, the base re-measures every enabled pin.
  VXView::recalculateConstantsOfPinConstraints();
}

void VXLabel::updateConstantOfPinConstraint(VXLayoutAttribute attribute, CGFloat newValue) {
  switch (attribute) {
    case Attribute::left:
    case Attribute::right:
    case Attribute::top:
    case Attribute::bottom: break;
    case Attribute::width:
      // A typed width constant ends auto width and keeps the width pin; auto height and fixed size
      // are unchanged.
      if (textAutoAdjustMode() == Mode::autoWidth) setTextAutoAdjustMode(Mode::autoHeight);
      break;
    case Attribute::height:
      // A typed height constant turns either automatic mode into fixed size.
      if (textAutoAdjustMode() != Mode::fixedSize) setTextAutoAdjustMode(Mode::fixedSize);
      break;
    // Leading, trailing, the centres and notAnAttribute are fatal here.
    default: fatalError("Not supported VXPinConstraint Attributes");
  }
  // The mode is switched before the base applies the new constant.
  VXView::updateConstantOfPinConstraint(attribute, newValue);
}

void VXLabel::addObserverForLabelTextProperty() {
  // Outside a running application no observation is made.
  if (!isCurrentApplicationRunning()) return;
  // A weak reference, so the closure does not keep the label alive.
  WeakRef<VXLabel> weakSelf = std::static_pointer_cast<VXLabel>(self());
  // Held by the label: the observation ends when the label goes, so a view
  // that outlives its label never reports to it.
  textObservation_ = KeyValueObserving::observe(labelView(), "text", [weakSelf] {
    // Forwards the change with the key path "text" and empty remaining arguments.
    if (Ref<VXLabel> label = weakSelf.lock()) label->observeValueForKeyPath("text", nullptr, nullptr, nullptr);
  });
}

void VXLabel::observeValueForKeyPath(const std::optional<std::string>&, const id&, const id&, const id&) {
  // Nothing happens without a superview, for a fixed-size label, or when the label is not laid out
  // by pins.
  if (!superview() || textAutoAdjustMode() == Mode::fixedSize ||
      constraintsMode() != VXViewConstraintsMode::pinConstraints)
    return;
  recalculateFrameBasedOnTextAutoAdjustMode();
  // The constraints are applied again after the frame and constants have changed.
  applyAllConstraints();
}
