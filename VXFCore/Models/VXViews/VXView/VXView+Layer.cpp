// The layer operations of a view that the described methods reach: colours
// and the shadow as the app description means them.
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

// Colour accessors pass straight through to the layer of the backing view, and view() stops
// fatally when no view is stored.
Ref<UIColor> VXView::getBorderColor() const { return view()->layer()->borderColor(); }

void VXView::setBorderColor(const Ref<UIColor>& color) { view()->layer()->setBorderColor(color); }

Ref<UIColor> VXView::getShadowUIColor() const { return view()->layer()->shadowColor(); }

void VXView::setShadowUIColor(const Ref<UIColor>& color) { view()->layer()->setShadowColor(color); }

// The model's radius is twice the layer's. A layer radius of 4 reads back as 8, and
// setShadowRadius(8) below stores 4.
CGFloat VXView::getShadowRadius() const { return view()->layer()->shadowRadius() * 2; }

void VXView::setShadowRadius(CGFloat radius) { view()->layer()->setShadowRadius(radius / 2); }

CGFloat VXView::getShadowOffsetWidth() const { return view()->layer()->shadowOffset().width; }

CGFloat VXView::getShadowOffsetHeight() const { return view()->layer()->shadowOffset().height; }

// Each offset setter writes a whole size and keeps the other component from the layer, so setting
// width 3 on offset (1, 5) gives (3, 5).
void VXView::setShadowOffsetWidth(CGFloat width) {
  const Ref<CALayer>& layer = view()->layer();
  layer->setShadowOffset({width, layer->shadowOffset().height});
}

void VXView::setShadowOffsetHeight(CGFloat height) {
  const Ref<CALayer>& layer = view()->layer();
  layer->setShadowOffset({layer->shadowOffset().width, height});
}
