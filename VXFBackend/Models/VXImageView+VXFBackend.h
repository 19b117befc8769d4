#pragma once
// The backend's category of the core's image view: it shows a record image
// (setBackendImage:, also the image view's last described method through
// VXImageViewBackendImageMethodProtocol), and gives the picture it shows to
// a data request parameter bound to it (VXViewGetValueProtocol, UIImage
// only).
//
// A record image is loaded from its download URL only when that URL is
// https, or a file inside the storage folder of the current application's
// backend project; any other URL (another user of the project may have
// stored it) is not loaded, and the refusal is logged and told on standard
// error. A value without a download URL changes nothing.
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSURL;
class VXBackendImage;
class VXImageView;
class VXMethod;

struct VXImageViewVXFBackend {
  static void setBackendImage(VXImageView& imageView, const Ref<VXBackendImage>& image);
  /// The described method of setBackendImage:, named "Set Server Image".
  static Ref<VXMethod> method_setBackendImage();
  /// Why a record image's download URL is not loaded; none when it may be.
  static std::optional<std::string> refusalOfDownloadUrl(const NSURL& url);

  static bool isSupportingGetCurrentValueForClass(const VXImageView& imageView, const ObjCClass* cls);
  /// The picture shown, when UIImage is asked for; else none.
  static id getCurrentValueForClass(const VXImageView& imageView, const ObjCClass* cls);

  static void declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d);
};
