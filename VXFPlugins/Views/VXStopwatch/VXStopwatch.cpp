/*
 * Implements the stopwatch. The style chooses how updateLabelText renders currentSeconds_, and
 * every store of style or count re-renders the label. A once-a-second tick scheduled through
 * SecondTicks adds one to the count. A non-null timer_ is what running means, so every stop,
 * reset, reinitialisation and the destructor clear it through invalidateTimer.
 */
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"

#include <limits>

#include "Platform/Foundation/NSTimer.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFPlugins/Views/Shared/SecondTicks.h"

const char* VXStopwatch::rawValue(Style style) { return style == Style::seconds ? "seconds" : "minutesSeconds"; }

std::optional<VXStopwatch::Style> VXStopwatch::styleFromRawValue(std::string_view raw) {
  for (Style style : {Style::minutesSeconds, Style::seconds})
    if (raw == rawValue(style)) return style;
  return std::nullopt;
}

VXStopwatch::~VXStopwatch() { invalidateTimer(); }

// Shared by all three initialisers. It also cancels any tick left from an earlier initialisation.
void VXStopwatch::resetOwnFields() {
  style_ = Style::minutesSeconds;
  currentSeconds_ = 0;
  invalidateTimer();
}

id VXStopwatch::initWithFrame(const CGRect& frame) {
  resetOwnFields();
  return VXLabel::initWithFrame(frame);
}

id VXStopwatch::initWithView(const Ref<UIView>& view) {
  resetOwnFields();
  return VXLabel::initWithView(view);
}

void VXStopwatch::setStyle(Style style) {
  style_ = style;
  updateLabelText();
}

void VXStopwatch::setStyleRawValue(const std::string& raw) {
  setStyle(styleFromRawValue(raw).value_or(Style::minutesSeconds));
}

void VXStopwatch::setCurrentSeconds(NSInteger seconds) {
  currentSeconds_ = seconds;
  updateLabelText();
}

bool VXStopwatch::isStopwatchRunning() const { return timer_ != nullptr; }

void VXStopwatch::invalidateTimer() {
  if (timer_) timer_->invalidate();
  timer_ = nullptr;
}

void VXStopwatch::start() {
  // A start while already running is ignored, so the ticks never double up.
  if (!isStopwatchRunning()) timer_ = SecondTicks::schedule(selfRef(), &VXStopwatch::updateTimer);
}

void VXStopwatch::stop() { invalidateTimer(); }

void VXStopwatch::reset() {
  invalidateTimer();
  setCurrentSeconds(0);
}

void VXStopwatch::updateTimer() {
  // Held at the largest count rather than wrapping.
  if (currentSeconds_ < std::numeric_limits<NSInteger>::max()) setCurrentSeconds(currentSeconds_ + 1);
}

void VXStopwatch::updateLabelText() {
  using SecondTicks::twoDigits;
  // The seconds style passes the whole count to twoDigits without splitting off minutes.
  if (style_ == Style::seconds) return labelView()->setText(twoDigits(currentSeconds_));
  const auto [minutes, seconds] = SecondTicks::minutesAndSeconds(currentSeconds_);
  labelView()->setText(twoDigits(minutes) + ":" + twoDigits(seconds));
}
