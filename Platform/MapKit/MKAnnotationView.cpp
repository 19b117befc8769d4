/*
 * Declares the annotation as a read-only runtime method, and the callout flag and image as runtime
 * properties with getters and setters.
 */
#include "Platform/MapKit/MKAnnotationView.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIImage.h"

void MKAnnotationView::declareRuntimeFace(objc::ClassDeclaration<MKAnnotationView>& d) {
  using V = MKAnnotationView;
  d.method("annotation", &V::annotation);
  d.property("canShowCallout", &V::canShowCallout, &V::setCanShowCallout);
  d.property("image", &V::image, &V::setImage);
}
