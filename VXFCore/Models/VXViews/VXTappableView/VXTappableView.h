#pragma once
// A container that reacts to a tap as a whole: the views placed inside it
// give up their touches while the application runs, and a tap fires its
// "On Click" event actions (touch-up-inside, archive key "Raw-64"). Its
// UIKit view is a UITappableView. Runtime name "VXTappableView".
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"

class VXTappableView : public VXControl {
  VX_OBJECT(VXTappableView, VXControl)
 public:
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::touchUpInside()}; }
};
