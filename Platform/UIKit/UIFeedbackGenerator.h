#pragma once
// The stand-ins of the haptic feedback generators: nothing vibrates; each
// feedback fired is recorded as its kind ("selection", "notification
// success", "impact heavy", ...), and the host's dump shows the last one
// and how many fired under "haptics". Main thread only.
#include <cstddef>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

enum UINotificationFeedbackType : NSInteger {
  UINotificationFeedbackTypeSuccess = 0,
  UINotificationFeedbackTypeWarning = 1,
  UINotificationFeedbackTypeError = 2,
};

enum UIImpactFeedbackStyle : NSInteger {
  UIImpactFeedbackStyleLight = 0,
  UIImpactFeedbackStyleMedium = 1,
  UIImpactFeedbackStyleHeavy = 2,
};

class UIFeedbackGenerator : public NSObject {
  VX_OBJECT(UIFeedbackGenerator, NSObject)
 public:
  /// Readies the generator: accepted; there is no engine to wake.
  void prepare() { prepared_ = true; }
  bool isPrepared() const { return prepared_; }

  /// The feedback fired last, none before any.
  static std::optional<std::string> lastFeedback();
  /// How many fired in this process.
  static std::size_t feedbackCount();

 protected:
  static void record(std::string kind);

 private:
  bool prepared_ = false;
};

class UISelectionFeedbackGenerator : public UIFeedbackGenerator {
  VX_OBJECT(UISelectionFeedbackGenerator, UIFeedbackGenerator)
 public:
  void selectionChanged() { record("selection"); }
};

class UINotificationFeedbackGenerator : public UIFeedbackGenerator {
  VX_OBJECT(UINotificationFeedbackGenerator, UIFeedbackGenerator)
 public:
  void notificationOccurred(UINotificationFeedbackType type);
};

class UIImpactFeedbackGenerator : public UIFeedbackGenerator {
  VX_OBJECT(UIImpactFeedbackGenerator, UIFeedbackGenerator)
 public:
  explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style = UIImpactFeedbackStyleMedium) : style_(style) {}
  void impactOccurred();

 private:
  UIImpactFeedbackStyle style_;
};
