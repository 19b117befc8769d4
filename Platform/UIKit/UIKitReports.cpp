/*
 * Keeps one process-wide listener, made on first use, and passes each ignored-call message to it.
 */
#include "Platform/UIKit/UIKitReports.h"

namespace UIKitReports {

namespace {
Listener& listener() {
  static Listener listener;
  return listener;
}
}  // namespace

void setListener(Listener newListener) { listener() = std::move(newListener); }

void ignored(const std::string& message) {
  // An empty listener drops the message.
  if (listener()) listener()(message);
}

}  // namespace UIKitReports
