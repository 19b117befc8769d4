/*
 * Fires one-shot haptic feedback for user functions. Each helper builds a fresh generator,
 * prepares it and triggers it in the same call, and the generator is released when its shared
 * pointer leaves scope. declareRuntimeFace registers seven class methods: selection, plus one for
 * each notification type and each impact style, each bound through a lambda that fixes its
 * argument.
 */
#include "VXFPlugins/Methods/Media/HapticGeneratorsHelper.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void HapticGeneratorsHelper::selectionFeedbackHaptic() {
  auto generator = std::make_shared<UISelectionFeedbackGenerator>();
  generator->prepare();
  generator->selectionChanged();
}

void HapticGeneratorsHelper::notificationFeedbackHaptic(UINotificationFeedbackType type) {
  auto generator = std::make_shared<UINotificationFeedbackGenerator>();
  generator->prepare();
  generator->notificationOccurred(type);
}

void HapticGeneratorsHelper::impactFeedbackHaptic(UIImpactFeedbackStyle style) {
  auto generator = std::make_shared<UIImpactFeedbackGenerator>(style);
  generator->prepare();
  generator->impactOccurred();
}

void HapticGeneratorsHelper::declareRuntimeFace(VXClassDeclaration<HapticGeneratorsHelper>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using H = HapticGeneratorsHelper;
  d.classMethod("selectionFeedbackHaptic", &H::selectionFeedbackHaptic).described("method_selectionFeedbackHaptic");
  // Each row yields a selector and its catalogue key, "method_" plus the selector, so adding a row
  // adds both the method and its description.
  const std::pair<const char*, UINotificationFeedbackType> notifications[] = {
      {"errorNotificationFeedbackHaptic", UINotificationFeedbackTypeError},
      {"successNotificationFeedbackHaptic", UINotificationFeedbackTypeSuccess},
      {"warningNotificationFeedbackHaptic", UINotificationFeedbackTypeWarning},
  };
  for (const auto& [selector, type] : notifications)
    d.classMethod(selector, [type] { notificationFeedbackHaptic(type); }).described(std::string("method_") + selector);
  const std::pair<const char*, UIImpactFeedbackStyle> impacts[] = {
      {"lightImpactFeedbackHaptic", UIImpactFeedbackStyleLight},
      {"mediumImpactFeedbackHaptic", UIImpactFeedbackStyleMedium},
      {"heavyImpactFeedbackHaptic", UIImpactFeedbackStyleHeavy},
  };
  // The lambdas capture the style by value, so they stay valid after this local array goes away.
  for (const auto& [selector, style] : impacts)
    d.classMethod(selector, [style] { impactFeedbackHaptic(style); }).described(std::string("method_") + selector);
}
