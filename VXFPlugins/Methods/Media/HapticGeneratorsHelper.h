#pragma once
// Haptic feedback for user functions: selection, the three notification
// kinds and the three impact strengths. Each call makes its own generator,
// readies it, fires it and lets it go. Runtime: "HapticGeneratorsHelper".
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIFeedbackGenerator.h"

template <class T> class VXClassDeclaration;

class HapticGeneratorsHelper : public NSObject {
  VX_OBJECT_NAMED(HapticGeneratorsHelper, NSObject, "HapticGeneratorsHelper")
 public:
  static void selectionFeedbackHaptic();
  static void notificationFeedbackHaptic(UINotificationFeedbackType type);
  static void impactFeedbackHaptic(UIImpactFeedbackStyle style);

  static void declareRuntimeFace(VXClassDeclaration<HapticGeneratorsHelper>& d);
};
