/*
 * Declares the timer's runtime face. It adopts VXViewThatCanFireEventActions, exposes the
 * countdown and the list of ended actions by selector, and lists builders for style, duration,
 * remaining time, start, stop and reset after the label's. The archive code looks up
 * "method_getStyle", "method_setStyle", "method_getTimerDurationSeconds" and
 * "method_setTimerDurationSeconds" by these names.
 */
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXTimer/VXTimer.h"

void VXTimer::declareRuntimeFace(VXClassDeclaration<VXTimer>& d) {
  using T = VXTimer;
  using A = VXMethodArgument;
  d.adopts("VXViewThatCanFireEventActions");
  // The model passed here is the one updateTimer locks to fire the ended actions in.
  d.method("addHandlersToFireEventActionsWithParentModel:", &T::addHandlersToFireEventActions);
  d.method("secondsOfTimer", &T::secondsOfTimer);
  d.method("setSecondsOfTimer:", &T::setSecondsOfTimer);
  d.method("updateTimer", &T::updateTimer);
  d.method("timeString", &T::timeString);
  d.method("allEventActions", &T::allEventActions);
  d.method("numberOfEventActions", &T::numberOfEventActions);
  d.method("eventActionAtIndex:", &T::eventActionAtIndex);
  d.method("addWithEventAction:", &T::addEventAction);
  d.method("removeWithEventActionAtIndex:", &T::removeEventActionAtIndex);
  d.method("removeAllEventActions", &T::removeAllEventActions);
  d.method("moveEventActionFromIndex:toIndex:", &T::moveEventAction);

  // The described methods: the label's, then the timer's.
  d.listsSuperclassEntriesFirst();
  d.method("getStyleRawValue", &T::getStyleRawValue).listed("method_getStyle", {}, "Style").displayed("Get Style");
  d.method("setStyleRawValue:", &T::setStyleRawValue).listed("method_setStyle", {"Style"}).displayed("Set Style");
  // Class methods answering the raw texts of the four styles, the same texts that setStyleRawValue
  // maps back to a style.
  d.classMethod(
       "getHHmmssStyleRawValue", +[] { return std::string(rawValue(Style::HHmmss)); })
      .described("method_getHHmmssStyleRawValue", {}, A::notNullNSStringClass("Hours(Two Digit):Minutes:Seconds Style"))
      .displayed("Get Hours(Two Digit):Minutes:Seconds Style");
  d.classMethod(
       "getHmmssStyleRawValue", +[] { return std::string(rawValue(Style::Hmmss)); })
      .described("method_getHmmssStyleRawValue", {}, A::notNullNSStringClass("Hours:Minutes:Seconds Style"))
      .displayed("Get Hours:Minutes:Seconds Style");
  d.classMethod(
       "getMmssStyleRawValue", +[] { return std::string(rawValue(Style::mmss)); })
      .described("method_getMmssStyleRawValue", {}, A::notNullNSStringClass("Minutes:Seconds Style"))
      .displayed("Get Minutes:Seconds Style");
  d.classMethod(
       "getSecondsStyleRawValue", +[] { return std::string(rawValue(Style::seconds)); })
      .described("method_getSecondsStyleRawValue", {}, A::notNullNSStringClass("Seconds Style"))
      .displayed("Get Seconds Style");
  // The running state is answered as an int, not as a boolean.
  d.method("isTimerRunning", &T::isTimerRunning)
      .described("method_getIsRunning", {}, A::notNullInt("Is Running"))
      .displayed("Get Timer Is Running");
  // Names the secondsOfTimer selector declared above rather than a member pointer, so the
  // remaining seconds come from that same method.
  d.described("method_getRemainingTimerSeconds", "secondsOfTimer", {}, A::notNullInt("Remaining Timer Seconds"))
      .displayed("Get Remaining Timer Seconds");
  // This is the set duration, not the remaining count. Setting it also restarts the remaining
  // count from the new value.
  d.method("archivedTimerSeconds", &T::archivedTimerSeconds)
      .listed("method_getTimerDurationSeconds", {}, "Timer Seconds")
      .displayed("Get Timer Duration");
  d.method("setArchivedTimerSeconds:", &T::setArchivedTimerSeconds)
      .listed("method_setTimerDurationSeconds", {"Seconds"})
      .displayed("Set Timer Duration");
  // Both forms compose hours*3600 + minutes*60 + seconds; the minutes form passes 0 hours.
  d.method("setTimerDurationHoursMinutesSecondsWithHours:minutes:seconds:", &T::setTimerDurationHoursMinutesSeconds)
      .listed("method_setTimerDurationHoursMinutesSeconds", {"Hours", "Minutes", "Seconds"})
      .displayed("Set Timer Duration Hours");
  d.method("setTimerDurationMinutesSecondsWithMinutes:seconds:", &T::setTimerDurationMinutesSeconds)
      .listed("method_setTimerDurationMinutesSeconds", {"Minutes", "Seconds"})
      .displayed("Set Timer Duration Minutes");
  d.method("start", &T::start).listed("method_start").displayed("Start");
  d.method("stop", &T::stop).listed("method_stop").displayed("Stop");
  d.method("reset", &T::reset).listed("method_reset").displayed("Reset");
}
