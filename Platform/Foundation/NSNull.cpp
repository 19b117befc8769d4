/*
 * Creates the one instance on first call and returns it by reference.
 */
#include "Platform/Foundation/NSNull.h"

const Ref<NSNull>& NSNull::null() {
  static const Ref<NSNull> instance = std::make_shared<NSNull>();
  return instance;
}
