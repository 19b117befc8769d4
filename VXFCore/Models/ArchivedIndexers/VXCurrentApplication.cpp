/*
 * Holds the process-wide current application in one strong reference, which is read by current()
 * and replaced by setCurrent().
 */
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

Ref<VXCurrentApplication>& currentApplication() {
  // A function-local static is created on first use, so no static initialisation order is
  // involved. Its strong reference keeps the application alive until setCurrent replaces it.
  static Ref<VXCurrentApplication> application;
  return application;
}

}  // namespace

Ref<VXCurrentApplication> VXCurrentApplication::current() { return currentApplication(); }

void VXCurrentApplication::setCurrent(Ref<VXCurrentApplication> application) {
  currentApplication() = std::move(application);
}
