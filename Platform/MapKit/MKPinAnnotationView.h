#pragma once
// The annotation view drawn as a pin.
#include "Platform/MapKit/MKAnnotationView.h"

class MKPinAnnotationView : public MKAnnotationView {
  VX_OBJECT(MKPinAnnotationView, MKAnnotationView)
};
