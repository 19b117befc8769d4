#pragma once
// The view a map shows for one annotation, as its map's delegate gives it
// for "mapView:viewForAnnotation:": an image, and whether a tap shows a
// callout with the annotation's title. It holds the annotation weakly (the
// map holds it).
#include <optional>
#include <string>

#include "Platform/UIKit/UIView.h"

class UIImage;

class MKAnnotationView : public UIView {
  VX_OBJECT(MKAnnotationView, UIView)
 public:
  /// A new view of the annotation, with the reuse identifier when given.
  template <class T = MKAnnotationView>
  static Ref<T> viewWithAnnotation(const id& annotation, std::optional<std::string> reuseIdentifier) {
    Ref<T> view = UIView::viewWithFrame<T>({});
    view->annotation_ = annotation;
    view->reuseIdentifier_ = std::move(reuseIdentifier);
    return view;
  }

  id annotation() const { return annotation_.lock(); }
  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  /// False by default.
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool canShowCallout) { canShowCallout_ = canShowCallout; }
  const Ref<UIImage>& image() const { return image_; }
  void setImage(const Ref<UIImage>& image) { image_ = image; }

  static void declareRuntimeFace(objc::ClassDeclaration<MKAnnotationView>& d);

 private:
  WeakRef<NSObject> annotation_;
  std::optional<std::string> reuseIdentifier_;
  bool canShowCallout_ = false;
  Ref<UIImage> image_;
};
