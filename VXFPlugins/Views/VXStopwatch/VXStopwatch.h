#pragma once
// A label that counts seconds upwards once started and shows the count as
// minutes and seconds ("62:05") or as seconds ("3725").
//
// The count ticks once a second on the main run loop's timer, which holds
// the stopwatch weakly: a stopwatch that is released stops.
//
// Runtime: "VXFPlugins.VXStopwatch"; its face is declared in
// VXStopwatch+Methods.cpp and listed in docs/runtime-faces.md, its archive ("style") in
// VXStopwatch+Archive.cpp.
#include <optional>
#include <string>
#include <string_view>

#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"

class NSTimer;

class VXStopwatch : public VXLabel {
  VX_OBJECT_NAMED(VXStopwatch, VXLabel, "VXFPlugins.VXStopwatch")
 public:
  enum class Style { minutesSeconds, seconds };
  /// "minutesSeconds", "seconds".
  static const char* rawValue(Style style);
  static std::optional<Style> styleFromRawValue(std::string_view raw);

  VXStopwatch() = default;  // not initialised yet: use an initialiser
  /// Stops the count.
  ~VXStopwatch() override;

  // Each starts at 0 in the minutes-and-seconds style; the label's text
  // stays until the first store.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The label keys, then "style" (required, a text) through "Set Style",
  /// which shows the zero count.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The label keys and "style" from "Get Style". The count is not kept.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  Style style() const { return style_; }
  /// Shows the count in the style.
  void setStyle(Style style);
  std::string getStyleRawValue() const { return rawValue(style_); }
  /// A text that names no style gives minutesSeconds.
  void setStyleRawValue(const std::string& raw);
  NSInteger currentSeconds() const { return currentSeconds_; }
  /// Shows the count.
  void setCurrentSeconds(NSInteger seconds);

  bool isStopwatchRunning() const;
  /// Starts counting (first tick a second later) unless it runs already.
  void start();
  /// Pauses; the count stays.
  void stop();
  /// Stops and counts from 0 again.
  void reset();
  /// One tick: a second more.
  void updateTimer();
  /// Shows the count: "01:15" / "75".
  void updateLabelText();

  static void declareRuntimeFace(VXClassDeclaration<VXStopwatch>& d);

 private:
  void resetOwnFields();
  void invalidateTimer();

  Style style_ = Style::minutesSeconds;
  NSInteger currentSeconds_ = 0;
  Ref<NSTimer> timer_;
};
