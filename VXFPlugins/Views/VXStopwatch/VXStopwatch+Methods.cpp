/*
 * Declares the stopwatch's runtime face. The count setter and the tick are reachable by selector
 * only. Builders for style, count, running state, start, stop and reset are listed after the
 * label's.
 */
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"

void VXStopwatch::declareRuntimeFace(VXClassDeclaration<VXStopwatch>& d) {
  using S = VXStopwatch;
  using A = VXMethodArgument;
  // These two get selectors but carry no builder name, so they can be called by name but have no
  // described or listed entry.
  d.method("setCurrentSeconds:", &S::setCurrentSeconds);
  d.method("updateTimer", &S::updateTimer);

  // The described methods: the label's, then the stopwatch's.
  d.listsSuperclassEntriesFirst();
  d.method("getStyleRawValue", &S::getStyleRawValue).listed("method_getStyle", {}, "Style").displayed("Get Style");
  d.method("setStyleRawValue:", &S::setStyleRawValue).listed("method_setStyle", {"Style"}).displayed("Set Style");
  // Class methods answering the raw texts for the two styles, the same texts that setStyleRawValue
  // maps back to a style.
  d.classMethod(
       "getSecondsStyleRawValue", +[] { return std::string(rawValue(Style::seconds)); })
      .described("method_getSecondsStyle", {}, A::notNullNSStringClass("Seconds Style"))
      .displayed("Get Only Seconds Style");
  d.classMethod(
       "getMinutesSecondsStyleRawValue", +[] { return std::string(rawValue(Style::minutesSeconds)); })
      .described("method_getMinutesSecondsStyle", {}, A::notNullNSStringClass("Minutes:Seconds Style"))
      .displayed("Get Minutes:Seconds Style");
  d.method("currentSeconds", &S::currentSeconds)
      .listed("method_getCurrentSeconds", {}, "Current Seconds")
      .displayed("Get Current Seconds");
  d.method("isStopwatchRunning", &S::isStopwatchRunning)
      .listed("method_getIsRunning", {}, "Is Running")
      .displayed("Is Running");
  d.method("start", &S::start).listed("method_start").displayed("Start");
  d.method("stop", &S::stop).listed("method_stop").displayed("Stop");
  d.method("reset", &S::reset).listed("method_reset").displayed("Reset");
}
