#pragma once
// The map view, without tiles: it keeps what a map shows (the region, the
// map type, the display and gesture switches and the annotations) so that
// the host and tests can read it, and tells its delegate (held weakly)
// "mapView:regionWillChangeAnimated:", "mapViewDidChangeVisibleRegion:" and
// "mapView:regionDidChangeAnimated:" around every region change, the four
// loading and rendering events once, at its first layout in a window, and
// "mapViewWillStartLocatingUser:" / "mapViewDidStopLocatingUser:" as the
// user's location is switched on and off; each only when the delegate
// answers it. A failure of the delegate's code cuts neither a region change
// nor the loading short: the region is set and every event of the series
// told, then the first failure goes on.
//
// An annotation added asks the delegate, when it answers
// "mapView:viewForAnnotation:", for the view that shows it; none (or no
// answer) keeps the map's standard view. A delegate whose code fails after
// it made the view (its image asked of the app) hands that view over
// first (setViewOfFailedAnswer): the annotation shows it, then the failure
// goes on. The title is read only from an annotation that answers "title";
// the coordinate is read without asking.
//
// A region is kept as given (no fitting to the view's aspect); one with a
// coordinate or span that is not finite is refused with a log line.
// Annotations are objects adopting MKAnnotation (the C++ interface below,
// and the runtime protocol "MKAnnotation"); they stay until the map goes,
// the map's delegate among them held weakly (annotations()).
#include <optional>
#include <string>
#include <vector>

#include "Platform/CoreLocation/CLLocationCoordinate2D.h"
#include "Platform/MapKit/MKAnnotationView.h"
#include "Platform/MapKit/MKPinAnnotationView.h"
#include "Platform/UIKit/UIView.h"

struct MKCoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
};

struct MKCoordinateRegion {
  CLLocationCoordinate2D center;
  MKCoordinateSpan span;
};

/// What the map asks of an annotation.
class MKAnnotation {
 public:
  virtual ~MKAnnotation() = default;
  virtual CLLocationCoordinate2D annotationCoordinate() const = 0;
  /// None when it has no title.
  virtual std::optional<std::string> annotationTitle() const = 0;
};

/// A point with a coordinate and an optional title.
class MKPointAnnotation : public NSObject, public MKAnnotation {
  VX_OBJECT(MKPointAnnotation, NSObject)
 public:
  CLLocationCoordinate2D annotationCoordinate() const override { return coordinate_; }
  std::optional<std::string> annotationTitle() const override { return title_; }
  void setCoordinate(CLLocationCoordinate2D coordinate) { coordinate_ = coordinate; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

  /// "title", and the adoption of "MKAnnotation".
  static void declareRuntimeFace(objc::ClassDeclaration<MKPointAnnotation>& d);

 private:
  CLLocationCoordinate2D coordinate_;
  std::optional<std::string> title_;
};

class MKMapView : public UIView {
  VX_OBJECT(MKMapView, UIView)
 public:
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// Raw value, 0 standard; kept as given.
  NSInteger mapType() const { return mapType_; }
  void setMapType(NSInteger type) { mapType_ = type; }

  const MKCoordinateRegion& region() const { return region_; }
  void setRegionAnimated(const MKCoordinateRegion& region, bool animated);
  /// Whether the last region change was animated.
  bool lastRegionChangeWasAnimated() const { return lastRegionChangeAnimated_; }

  /// The annotations, in the order added. The map's delegate, when it is
  /// an annotation too (a screen pinned on its own map), is held weakly: it
  /// owns the map through its views, and a strong hold back would keep both
  /// alive for good. One that has gone is none.
  std::vector<id> annotations() const;
  /// An object that does not adopt MKAnnotation is refused with a log line;
  /// otherwise the delegate is asked for its view.
  void addAnnotation(id annotation);
  /// The title of the annotation at that index: none for an untitled one,
  /// or one that does not answer "title".
  std::optional<std::string> annotationTitleAt(size_t index) const;
  /// The annotations' titles, in order.
  std::vector<std::optional<std::string>> annotationTitles() const;
  /// The view the delegate gave the annotation at that index; none for the
  /// map's standard view.
  Ref<MKAnnotationView> viewForAnnotationAt(size_t index) const { return annotationViews_.at(index); }
  /// For a delegate asked for an annotation's view whose own work fails
  /// after it made the view: the annotation shows `view`, then the failure
  /// goes on.
  void setViewOfFailedAnswer(const Ref<MKAnnotationView>& view) { answerView_ = view; }

  /// Whether the map has loaded and rendered (at its first layout in a window).
  bool isLoaded() const { return loaded_; }
  void layoutSubviews() override;

  // Switches: zoom, scroll, pitch, rotate, buildings and compass are on,
  // the others off, as on the platform.
  bool isZoomEnabled() const { return zoomEnabled_; }
  void setZoomEnabled(bool on) { zoomEnabled_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }
  bool isPitchEnabled() const { return pitchEnabled_; }
  void setPitchEnabled(bool on) { pitchEnabled_ = on; }
  bool isRotateEnabled() const { return rotateEnabled_; }
  void setRotateEnabled(bool on) { rotateEnabled_ = on; }
  bool showsBuildings() const { return showsBuildings_; }
  void setShowsBuildings(bool on) { showsBuildings_ = on; }
  bool showsCompass() const { return showsCompass_; }
  void setShowsCompass(bool on) { showsCompass_ = on; }
  bool showsScale() const { return showsScale_; }
  void setShowsScale(bool on) { showsScale_ = on; }
  bool showsTraffic() const { return showsTraffic_; }
  void setShowsTraffic(bool on) { showsTraffic_ = on; }
  bool showsUserLocation() const { return showsUserLocation_; }
  /// Starts or stops locating the user, telling the delegate.
  void setShowsUserLocation(bool on);
  /// No location is known headless: always false.
  bool isUserLocationVisible() const { return false; }

  static void declareRuntimeFace(objc::ClassDeclaration<MKMapView>& d);

 private:
  /// Sends the delegate the selector with the map first, when it answers it.
  template <class... Args> void tellDelegate(std::string_view selector, Args&&... args);

  WeakRef<NSObject> delegate_;
  NSInteger mapType_ = 0;
  MKCoordinateRegion region_;
  bool lastRegionChangeAnimated_ = false;
  struct Annotation {
    id strong;
    WeakRef<NSObject> weak;  // the delegate's own
    id get() const { return strong ? strong : weak.lock(); }
  };
  std::vector<Annotation> annotations_;
  std::vector<Ref<MKAnnotationView>> annotationViews_;  // one per annotation
  Ref<MKAnnotationView> answerView_;                    // see setViewOfFailedAnswer
  bool loaded_ = false;
  bool zoomEnabled_ = true, scrollEnabled_ = true, pitchEnabled_ = true, rotateEnabled_ = true;
  bool showsBuildings_ = true, showsCompass_ = true, showsScale_ = false, showsTraffic_ = false;
  bool showsUserLocation_ = false;
};
