/*
 * Keeps one process-wide record of fired feedback. Each generator turns its event into a kind
 * string and hands it to record. record stores the string as the last kind and bumps the count
 * that lastFeedback and feedbackCount read. The record is a function-local static with no lock.
 */
#include "Platform/UIKit/UIFeedbackGenerator.h"

namespace {

struct Fired {
  std::optional<std::string> last;
  std::size_t count = 0;
};

Fired& fired() {
  static Fired fired;
  return fired;
}

}  // namespace

std::optional<std::string> UIFeedbackGenerator::lastFeedback() { return fired().last; }

std::size_t UIFeedbackGenerator::feedbackCount() { return fired().count; }

void UIFeedbackGenerator::record(std::string kind) {
  fired().last = std::move(kind);
  ++fired().count;
}

void UINotificationFeedbackGenerator::notificationOccurred(UINotificationFeedbackType type) {
  // Each listed type returns inside the switch. A raw value outside the enum falls through to the
  // plain "notification" kind; impactOccurred does the same with "impact".
  switch (type) {
    case UINotificationFeedbackTypeSuccess: return record("notification success");
    case UINotificationFeedbackTypeWarning: return record("notification warning");
    case UINotificationFeedbackTypeError: return record("notification error");
  }
  record("notification");
}

void UIImpactFeedbackGenerator::impactOccurred() {
  switch (style_) {
    case UIImpactFeedbackStyleLight: return record("impact light");
    case UIImpactFeedbackStyleMedium: return record("impact medium");
    case UIImpactFeedbackStyleHeavy: return record("impact heavy");
  }
  record("impact");
}
