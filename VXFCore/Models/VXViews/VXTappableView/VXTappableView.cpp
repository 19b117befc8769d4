/*
 * Registers UITappableView and VXTappableView with the runtime once, however often this is called.
 */
#include "Models/VXViews/VXTappableView/VXTappableView.h"

#include "Models/VXViews/VXTappableView/UITappableView.h"
#include "Runtime/ObjCRuntime.h"

void registerVXTappableViewClasses() {
  static const bool done = [] {
    objc::registerClasses<UITappableView, VXTappableView>();
    return true;
  }();
  (void)done;
}
