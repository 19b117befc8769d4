/*
 * Carries the tile-less map's delegate traffic and its annotation bookkeeping. Each mutator
 * updates state and reaches the delegate through tellDelegate. Where several events form a series,
 * each delegate call runs inside a FirstFailure, so one failing callback does not stop the rest;
 * rethrow then passes on the first failure. addAnnotation keeps annotations_ and annotationViews_
 * in step, one view slot per annotation, and uses answerView_ as a side channel that a failing
 * delegate fills through setViewOfFailedAnswer.
 */
#include "Platform/MapKit/MKMapView.h"

#include <cmath>
#include <cstdio>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"

// Lets runtime code see points as "MKAnnotation" and read their title through "title", the
// selector annotationTitleAt checks for.
void MKPointAnnotation::declareRuntimeFace(objc::ClassDeclaration<MKPointAnnotation>& d) {
  d.adopts("MKAnnotation");
  d.method("title", &MKPointAnnotation::annotationTitle);
}

// The delegate is locked once per call. If it has gone, or does not answer the selector, no
// message is sent.
template <class... Args> void MKMapView::tellDelegate(std::string_view selector, Args&&... args) {
  id observer = delegate();
  if (observer && observer->respondsToSelector(selector))
    objc::send<void>(observer, selector, selfRef(), std::forward<Args>(args)...);
}

void MKMapView::setRegionAnimated(const MKCoordinateRegion& region, bool animated) {
  const double values[] = {region.center.latitude, region.center.longitude, region.span.latitudeDelta,
                           region.span.longitudeDelta};
  // Any NaN or infinite field rejects the whole region before the delegate hears anything, so
  // region_ and the animated flag keep their old values.
  for (double value : values) {
    if (!std::isfinite(value)) {
      std::fprintf(stderr, "MKMapView: refused a region that is not finite\n");
      return;
    }
  }
  // The region changes and each event is told whatever the delegate's code
  // does; then the first failure goes on.
  FirstFailure failure;
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's region set: the delegate's region-will-change");
    tellDelegate("mapView:regionWillChangeAnimated:", animated);
  });
  // Set between will-change and the two did events, so will-change still reads the old region and
  // the later events read the new one.
  region_ = region;
  lastRegionChangeAnimated_ = animated;
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's region set: the delegate's visible-region-changed");
    tellDelegate("mapViewDidChangeVisibleRegion:");
  });
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's region set: the delegate's region-did-change");
    tellDelegate("mapView:regionDidChangeAnimated:", animated);
  });
  // Throws only if one of the three runs failed, and only after all three have run.
  failure.rethrow();
}

void MKMapView::layoutSubviews() {
  // Runs once, and only in a window: a layout before that leaves loaded_ false, so a later layout
  // still sends the four events.
  if (loaded_ || !window()) return;
  loaded_ = true;
  FirstFailure failure;
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's first layout: the delegate's will-start-loading");
    tellDelegate("mapViewWillStartLoadingMap:");
  });
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's first layout: the delegate's did-finish-loading");
    tellDelegate("mapViewDidFinishLoadingMap:");
  });
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's first layout: the delegate's will-start-rendering");
    tellDelegate("mapViewWillStartRenderingMap:");
  });
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's first layout: the delegate's did-finish-rendering");
    // fullyRendered is always reported as true.
    tellDelegate("mapViewDidFinishRenderingMap:fullyRendered:", true);
  });
  failure.rethrow();
}

void MKMapView::setShowsUserLocation(bool on) {
  // Setting the current value again sends nothing.
  if (on == showsUserLocation_) return;
  showsUserLocation_ = on;
  // This path has no FirstFailure; if the delegate's code throws, showsUserLocation_ has already
  // changed.
  const FailureInjection::NativePlace place(
      "a map's user location shown or hidden: the delegate's will-start or did-stop locating");
  tellDelegate(on ? "mapViewWillStartLocatingUser:" : "mapViewDidStopLocatingUser:");
}

void MKMapView::addAnnotation(id annotation) {
  // The check uses the C++ interface, not the runtime protocol. A null annotation fails it too and
  // is logged as "none".
  if (!dynamic_cast<const MKAnnotation*>(annotation.get())) {
    std::fprintf(stderr, "MKMapView: refused an annotation of class %s, which is no MKAnnotation\n",
                 annotation ? annotation->className().c_str() : "none");
    return;
  }
  id observer = delegate();
  // The delegate itself is stored only weakly and anything else strongly; Annotation::get picks
  // whichever is set.
  if (annotation == observer) annotations_.push_back({nullptr, annotation});
  else annotations_.push_back({annotation, {}});
  // The empty slot is pushed first, so annotationViews_ matches annotations_ even when no delegate
  // is asked or the asking throws.
  annotationViews_.emplace_back();
  if (!observer || !observer->respondsToSelector("mapView:viewForAnnotation:")) return;
  // A delegate whose code failed after it made the view gives the
  // annotation that view; then the failure goes on.
  const size_t index = annotationViews_.size() - 1;
  Ref<MKAnnotationView> view;
  // Cleared so that a view left over from an earlier call cannot be taken for this answer.
  answerView_ = nullptr;
  FirstFailure failure;
  failure.run([&] {
    const FailureInjection::NativePlace place("a map's annotation added: the delegate's annotation view");
    view = objc::send<Ref<MKAnnotationView>>(observer, "mapView:viewForAnnotation:", selfRef(), annotation);
  });
  // On failure the returned value is lost, so the view is whatever the delegate handed over
  // through setViewOfFailedAnswer, possibly none.
  if (failure.failed()) view = answerView_;
  answerView_ = nullptr;
  // index was taken before the call, so it still names the slot pushed above even if the delegate
  // added annotations during its answer.
  annotationViews_[index] = view;
  failure.rethrow();
}

std::optional<std::string> MKMapView::annotationTitleAt(size_t index) const {
  // at() throws std::out_of_range for a bad index. A weakly held delegate that has gone gives
  // null, and so none.
  const id annotation = annotations_.at(index).get();
  if (!annotation || !annotation->respondsToSelector("title")) return std::nullopt;
  // The cast cannot fail for a stored object, because addAnnotation kept only objects that are
  // MKAnnotation.
  return dynamic_cast<const MKAnnotation&>(*annotation).annotationTitle();
}

std::vector<id> MKMapView::annotations() const {
  std::vector<id> annotations;
  annotations.reserve(annotations_.size());
  // A delegate that has gone appears as a null entry, so count and order still match the
  // additions.
  for (const Annotation& annotation : annotations_) annotations.push_back(annotation.get());
  return annotations;
}

std::vector<std::optional<std::string>> MKMapView::annotationTitles() const {
  std::vector<std::optional<std::string>> titles;
  for (size_t i = 0; i < annotations_.size(); ++i) titles.push_back(annotationTitleAt(i));
  return titles;
}

// The gesture switches are declared as separate is-/set- methods, the display switches as
// properties.
void MKMapView::declareRuntimeFace(objc::ClassDeclaration<MKMapView>& d) {
  using M = MKMapView;
  d.property("delegate", &M::delegate, &M::setDelegate);
  d.property("mapType", &M::mapType, &M::setMapType);
  d.method("addAnnotation:", &M::addAnnotation);
  d.method("isLoaded", &M::isLoaded);
  d.method("annotations", &M::annotations);
  d.method("isZoomEnabled", &M::isZoomEnabled);
  d.method("setZoomEnabled:", &M::setZoomEnabled);
  d.method("isScrollEnabled", &M::isScrollEnabled);
  d.method("setScrollEnabled:", &M::setScrollEnabled);
  d.method("isPitchEnabled", &M::isPitchEnabled);
  d.method("setPitchEnabled:", &M::setPitchEnabled);
  d.method("isRotateEnabled", &M::isRotateEnabled);
  d.method("setRotateEnabled:", &M::setRotateEnabled);
  d.property("showsBuildings", &M::showsBuildings, &M::setShowsBuildings);
  d.property("showsCompass", &M::showsCompass, &M::setShowsCompass);
  d.property("showsScale", &M::showsScale, &M::setShowsScale);
  d.property("showsTraffic", &M::showsTraffic, &M::setShowsTraffic);
  d.property("showsUserLocation", &M::showsUserLocation, &M::setShowsUserLocation);
  d.method("isUserLocationVisible", &M::isUserLocationVisible);
}
