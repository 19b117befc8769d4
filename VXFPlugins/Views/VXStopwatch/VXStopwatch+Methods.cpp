#include "Models/Invocations/VXClassDeclaration.h"
#include "Views/VXStopwatch/VXStopwatch.h"

void VXStopwatch::declareRuntimeFace(VXClassDeclaration<VXStopwatch>& d) {
  using S = VXStopwatch;
  using A = VXMethodArgument;
  d.method("setCurrentSeconds:", &S::setCurrentSeconds);
  d.method("updateTimer", &S::updateTimer);

  // The described methods: the label's, then the stopwatch's.
  d.listsSuperclassEntriesFirst();
  d.method("getStyleRawValue", &S::getStyleRawValue)
      .described("method_getStyle", {}, A::notNullNSStringClass("Style"))
      .displayed("Get Style");
  d.method("setStyleRawValue:", &S::setStyleRawValue)
      .described("method_setStyle", {A::notNullNSStringClass("Style")})
      .displayed("Set Style");
  d.classMethod("getSecondsStyleRawValue", +[] { return std::string(rawValue(Style::seconds)); })
      .described("method_getSecondsStyle", {}, A::notNullNSStringClass("Seconds Style"))
      .displayed("Get Only Seconds Style");
  d.classMethod("getMinutesSecondsStyleRawValue", +[] { return std::string(rawValue(Style::minutesSeconds)); })
      .described("method_getMinutesSecondsStyle", {}, A::notNullNSStringClass("Minutes:Seconds Style"))
      .displayed("Get Minutes:Seconds Style");
  d.method("currentSeconds", &S::currentSeconds)
      .described("method_getCurrentSeconds", {}, A::notNullInt("Current Seconds"))
      .displayed("Get Current Seconds");
  d.method("isStopwatchRunning", &S::isStopwatchRunning)
      .described("method_getIsRunning", {}, A::notNullBool("Is Running"))
      .displayed("Is Running");
  d.method("start", &S::start).described("method_start").displayed("Start");
  d.method("stop", &S::stop).described("method_stop").displayed("Stop");
  d.method("reset", &S::reset).described("method_reset").displayed("Reset");
}
