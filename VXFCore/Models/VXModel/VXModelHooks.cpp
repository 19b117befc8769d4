/*
 * Gives the process one shared set of hooks, made on first call.
 */
#include "VXFCore/Models/VXModel/VXModelHooks.h"

VXModelHooks& VXModelHooks::shared() {
  static VXModelHooks hooks;
  return hooks;
}
