/*
 * Gives out one process-wide manager, made on first call and kept afterward.
 */
#include "Platform/UIKit/KeyboardAvoidanceManager.h"

const Ref<KeyboardAvoidanceManager>& KeyboardAvoidanceManager::sharedManager() {
  static const Ref<KeyboardAvoidanceManager> manager = std::make_shared<KeyboardAvoidanceManager>();
  return manager;
}
