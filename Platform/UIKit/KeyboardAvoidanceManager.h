#pragma once
// The app-wide keyboard-avoidance facility: while enabled, a focused text
// input is kept above the on-screen keyboard, and a toolbar with previous,
// next and done buttons may ride on the keyboard. The headless host shows no
// keyboard, so nothing moves here: the manager keeps its two settings, which
// the app shell sets at launch, for whoever asks.
#include "Platform/Runtime/ObjCClass.h"

class KeyboardAvoidanceManager : public NSObject {
  VX_OBJECT(KeyboardAvoidanceManager, NSObject)
 public:
  /// The one manager of the process, made on first use.
  static const Ref<KeyboardAvoidanceManager>& sharedManager();

  /// Whether focused inputs are kept clear of the keyboard; false at first.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  /// Whether the keyboard carries the previous / next / done toolbar; true
  /// at first.
  bool showsToolbar() const { return showsToolbar_; }
  void setShowsToolbar(bool shows) { showsToolbar_ = shows; }

 private:
  bool enabled_ = false;
  bool showsToolbar_ = true;
};
