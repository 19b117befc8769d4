/*
 * Hands out one shared main screen, made on first use.
 */
#include "Platform/UIKit/UIScreen.h"

Ref<UIScreen> UIScreen::mainScreen() {
  static const Ref<UIScreen> screen = std::make_shared<UIScreen>();
  return screen;
}
