/*
 * Implements the countdown. archivedTimerSeconds_ is the set duration and secondsOfTimer_ the
 * remaining count, which ticks down once a second through SecondTicks while timer_ is set. Each
 * change of style or count re-renders the label from timeString. When the count reaches 0, the
 * tick stops. Any ended actions then fire in the model stored by addHandlersToFireEventActions, if
 * that model can still be locked.
 */
#include "VXFPlugins/Views/VXTimer/VXTimer.h"

#include "Platform/Foundation/NSTimer.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionList.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFPlugins/Views/Shared/SecondTicks.h"
#include "logging/Log.h"

const char* VXTimer::rawValue(Style style) {
  switch (style) {
    case Style::HHmmss: return "HHmmss";
    case Style::Hmmss: return "Hmmss";
    case Style::mmss: return "mmss";
    case Style::seconds: return "seconds";
  }
  // Reached only for a value outside the four enumerators.
  return "HHmmss";
}

std::optional<VXTimer::Style> VXTimer::styleFromRawValue(std::string_view raw) {
  for (Style style : {Style::HHmmss, Style::Hmmss, Style::mmss, Style::seconds})
    if (raw == rawValue(style)) return style;
  return std::nullopt;
}

VXTimer::~VXTimer() { invalidateTimer(); }

// Restores every field and cancels any tick left from an earlier initialisation. Each initialiser
// runs it before the label's initialiser.
void VXTimer::resetOwnFields() {
  archivedTimerSeconds_ = 0;
  style_ = Style::HHmmss;
  timerEndedEventActions_.clear();
  invalidateTimer();
  secondsOfTimer_ = 0;
  parentModelWhenAppIsRunning_.reset();
}

id VXTimer::initWithFrame(const CGRect& frame) {
  resetOwnFields();
  return VXLabel::initWithFrame(frame);
}

id VXTimer::initWithView(const Ref<UIView>& view) {
  resetOwnFields();
  return VXLabel::initWithView(view);
}

void VXTimer::setArchivedTimerSeconds(NSInteger seconds) {
  // A negative duration becomes 0. The remaining count restarts from the duration even while the
  // timer runs.
  archivedTimerSeconds_ = std::max<NSInteger>(seconds, 0);
  secondsOfTimer_ = archivedTimerSeconds_;
  showTimeString();
}

void VXTimer::setTimerDurationHoursMinutesSeconds(NSInteger hours, NSInteger minutes, NSInteger seconds) {
  using SecondTicks::saturatingMultiplyAdd;
  // Example: 1, 2, 3 gives 2*60+3 = 123, then 1*3600+123 = 3723 seconds.
  setArchivedTimerSeconds(saturatingMultiplyAdd(hours, 3600, saturatingMultiplyAdd(minutes, 60, seconds)));
}

void VXTimer::setTimerDurationMinutesSeconds(NSInteger minutes, NSInteger seconds) {
  setTimerDurationHoursMinutesSeconds(0, minutes, seconds);
}

void VXTimer::setStyle(Style style) {
  style_ = style;
  showTimeString();
}

void VXTimer::setStyleRawValue(const std::string& raw) { setStyle(styleFromRawValue(raw).value_or(Style::HHmmss)); }

void VXTimer::showTimeString() { labelView()->setText(timeString()); }

bool VXTimer::isTimerRunning() const { return timer_ != nullptr; }

void VXTimer::invalidateTimer() {
  if (timer_) timer_->invalidate();
  timer_ = nullptr;
}

void VXTimer::start() {
  // A count of 0 cannot start, so a timer that has ended needs reset or a new duration before
  // start does anything.
  if (secondsOfTimer_ <= 0 || isTimerRunning()) return;
  timer_ = SecondTicks::schedule(selfRef(), &VXTimer::updateTimer);
}

void VXTimer::stop() { invalidateTimer(); }

void VXTimer::reset() {
  invalidateTimer();
  secondsOfTimer_ = archivedTimerSeconds_;
  showTimeString();
}

void VXTimer::updateTimer() {
  secondsOfTimer_ = secondsOfTimer_ > 0 ? secondsOfTimer_ - 1 : 0;
  if (secondsOfTimer_ > 0) return showTimeString();
  // The end: a duration lowered below the time already counted ends here
  // too, showing zero rather than counting into negative numbers.
  secondsOfTimer_ = 0;
  showTimeString();
  // The tick is cancelled before the actions fire. An action that calls reset and then start
  // therefore gets a fresh tick that nothing cancels afterwards.
  invalidateTimer();
  if (timerEndedEventActions_.empty()) return;
  Ref<VXModel> model = parentModelWhenAppIsRunning_.lock();
  if (!model) {
    VXFLog::log()->error("The timer " + uniqueId() + " ended without a screen to fire its actions in");
    return;
  }
  // The place object lives until the method returns, so it spans the whole firing.
  const FailureInjection::NativePlace place("a timer view's countdown ended: its timer-ended actions");
  EventAction::fireEventActions(timerEndedEventActions_, model);
}

std::string VXTimer::timeString() const {
  using SecondTicks::twoDigits;
  const NSInteger s = secondsOfTimer_;
  switch (style_) {
    case Style::HHmmss:
    case Style::Hmmss: {
      // Example: 3725 gives hours 1, minutes 2, seconds 5. HHmmss passes the 1 to twoDigits, while
      // Hmmss passes it to std::to_string. Under an hour, only minutes and seconds show.
      const NSInteger hours = s / 3600, minutes = (s / 60) % 60, seconds = s % 60;
      std::string minutesSeconds = twoDigits(minutes) + ":" + twoDigits(seconds);
      if (hours == 0) return minutesSeconds;
      return (style_ == Style::HHmmss ? twoDigits(hours) : std::to_string(hours)) + ":" + minutesSeconds;
    }
    case Style::mmss: {
      const auto [minutes, seconds] = SecondTicks::minutesAndSeconds(s);
      // Under a minute, only the seconds show.
      return minutes == 0 ? twoDigits(seconds) : twoDigits(minutes) + ":" + twoDigits(seconds);
    }
    case Style::seconds: return twoDigits(s);
  }
  return twoDigits(s);
}

Ref<EventAction> VXTimer::eventActionAtIndex(NSInteger index) const {
  return EventActionList::at(timerEndedEventActions_, static_cast<size_t>(index));
}

void VXTimer::addEventAction(const Ref<EventAction>& eventAction) { timerEndedEventActions_.push_back(eventAction); }

void VXTimer::removeEventActionAtIndex(NSInteger index) {
  // The list is moved into the helper and replaced by the list the helper returns; moveEventAction
  // below works the same way.
  timerEndedEventActions_ = EventActionList::removing(std::move(timerEndedEventActions_), static_cast<size_t>(index));
}

void VXTimer::moveEventAction(NSInteger fromIndex, NSInteger toIndex) {
  timerEndedEventActions_ = EventActionList::moving(std::move(timerEndedEventActions_), static_cast<size_t>(fromIndex),
                                                    static_cast<size_t>(toIndex));
}

void VXTimer::addHandlersToFireEventActions(const Ref<VXModel>& parentModel) {
  parentModelWhenAppIsRunning_ = parentModel;
}
