#pragma once
// A label that counts down from a number of seconds, shows the time left in
// one of four styles, and fires its "ended" event actions in its screen
// when the count reaches zero.
//
// The count ticks once a second on the main run loop's timer. The timer and
// the screen are held weakly: a timer label that is released stops, and
// its actions never fire in a screen that is gone. The countdown ends at
// the tick that leaves zero or less: the label shows zero, the timer stops
// and the actions fire once, in order.
//
// Runtime: "VXFPlugins.VXTimer", adopting "VXViewThatCanFireEventActions";
// its selectors and described methods are in VXTimer+Methods.cpp, its
// archive ("style", "archivedTimerSeconds", "eventActions") in
// VXTimer+Archive.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"

class EventAction;
class NSTimer;

class VXTimer : public VXLabel {
  VX_OBJECT_NAMED(VXTimer, VXLabel, "VXFPlugins.VXTimer")
 public:
  enum class Style { HHmmss, Hmmss, mmss, seconds };
  /// "HHmmss", "Hmmss", "mmss", "seconds".
  static const char* rawValue(Style style);
  static std::optional<Style> styleFromRawValue(std::string_view raw);
  using EventActions = std::vector<Ref<EventAction>>;

  VXTimer() = default;  // not initialised yet: use an initialiser
  /// Stops the count.
  ~VXTimer() override;

  // Each starts with no duration, the HHmmss style and no actions.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The label keys, then "style" and "archivedTimerSeconds" (both required:
  /// a text and a number) through "Set Style" and "Set Timer Duration", and
  /// "eventActions" when it is a list of objects.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The label keys, "style" and "archivedTimerSeconds" from "Get Style" and
  /// "Get Timer Duration", and "eventActions" when there are any.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The duration in seconds. Storing it holds a negative value at 0, sets
  /// the time left to it and shows it (also while the count runs).
  NSInteger archivedTimerSeconds() const { return archivedTimerSeconds_; }
  void setArchivedTimerSeconds(NSInteger seconds);
  void setTimerDurationHoursMinutesSeconds(NSInteger hours, NSInteger minutes, NSInteger seconds);
  void setTimerDurationMinutesSeconds(NSInteger minutes, NSInteger seconds);
  Style style() const { return style_; }
  /// Shows the time left in the style.
  void setStyle(Style style);
  std::string getStyleRawValue() const { return rawValue(style_); }
  /// A text that names no style gives HHmmss.
  void setStyleRawValue(const std::string& raw);
  /// The time left; storing it shows nothing.
  NSInteger secondsOfTimer() const { return secondsOfTimer_; }
  void setSecondsOfTimer(NSInteger seconds) { secondsOfTimer_ = seconds; }

  bool isTimerRunning() const;
  /// Starts counting (first tick a second later) unless it runs already or
  /// no time is left.
  void start();
  /// Pauses; the time left stays.
  void stop();
  /// Stops and sets the time left back to the duration.
  void reset();
  /// One tick: a second less, shown; at zero or below, the end.
  void updateTimer();
  /// The time left in the style: HHmmss "01:05:09" / "05:09", Hmmss
  /// "1:05:09" / "05:09", mmss "65:09" / "09", seconds "3909".
  std::string timeString() const;

  // The ended actions; an index outside the list is a broken invariant.
  const EventActions& allEventActions() const { return timerEndedEventActions_; }
  NSInteger numberOfEventActions() const { return static_cast<NSInteger>(timerEndedEventActions_.size()); }
  Ref<EventAction> eventActionAtIndex(NSInteger index) const;
  void addEventAction(const Ref<EventAction>& eventAction);
  void removeEventActionAtIndex(NSInteger index);
  void removeAllEventActions() { timerEndedEventActions_.clear(); }
  void moveEventAction(NSInteger fromIndex, NSInteger toIndex);

  /// The screen (or cell) model the ended actions fire in, kept weakly.
  void addHandlersToFireEventActions(const Ref<VXModel>& parentModel);

  static void declareRuntimeFace(VXClassDeclaration<VXTimer>& d);

 private:
  void resetOwnFields();
  void showTimeString();
  void invalidateTimer();

  NSInteger archivedTimerSeconds_ = 0;
  Style style_ = Style::HHmmss;
  EventActions timerEndedEventActions_;
  Ref<NSTimer> timer_;
  NSInteger secondsOfTimer_ = 0;
  WeakRef<VXModel> parentModelWhenAppIsRunning_;
};
