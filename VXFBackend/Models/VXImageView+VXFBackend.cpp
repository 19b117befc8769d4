/*
 * Gives VXImageView backend images: setBackendImage: loads an image's download URL, but only after
 * refusalOfDownloadUrl accepts it. Alongside it come the method's description for user functions
 * and the image view's current UIImage as its value. declareRuntimeFace adopts both protocols and
 * registers these functions on VXImageView.
 */
#include "VXFBackend/Models/VXImageView+VXFBackend.h"

#include <cstdio>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Storage/StorageFolder.h"
#include "Platform/Foundation/AsciiCase.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageViewBackendImageMethodProtocol.h"
#include "logging/Log.h"

// Returns none to accept, else a reason. It accepts https URLs of any host and file URLs inside
// the current application's backend storage folder. Scheme case is ignored, so "HTTPS" passes; a
// URL without a scheme is refused and called "relative".
std::optional<std::string> VXImageViewVXFBackend::refusalOfDownloadUrl(const NSURL& url) {
  const Ref<NSString> schemeText = url.scheme();
  const std::string scheme = schemeText ? asciiLowercased(schemeText->UTF8String()) : "";
  if (scheme == "https") return std::nullopt;
  if (scheme != "file") {
    const Ref<NSString> host = url.host();
    return "a " + (scheme.empty() ? std::string("relative") : scheme) + " URL" +
           (host ? " of " + host->UTF8String() : std::string()) +
           " is neither https nor a file of this backend's storage";
  }
  const Ref<NSString> path = url.path();
  const std::string file = path ? path->UTF8String() : "";
  if (const Ref<NSString> host = url.host(); host && host->UTF8String() != "localhost")
    return "the file URL names the host " + host->UTF8String();
  Ref<VXApplication> application = VXApplication::current();
  Ref<FIRApp> app = application ? BackendFirebaseAppsManager::firebaseAppForVXApplication(application) : nullptr;
  // There is no folder when there is no current application, the application has no Firebase app,
  // or that app has no storage folder.
  std::optional<std::filesystem::path> folder = app ? StorageFolder::folderOfApp(*app) : std::nullopt;
  if (!folder) return "the file " + file + " is not loaded: the application has no backend storage folder";
  if (!StorageFolder::contains(*folder, file))
    return "the file " + file + " is outside this backend's storage folder " + folder->string();
  return std::nullopt;
}

void VXImageViewVXFBackend::setBackendImage(VXImageView& imageView, const Ref<VXBackendImage>& image) {
  // An image that is not uploaded yet, with no download URL, leaves the view as it is without a
  // log.
  if (!image || !image->downloadUrl()) return;
  if (std::optional<std::string> refusal = refusalOfDownloadUrl(*image->downloadUrl())) {
    const std::string message = "VXImageView - setBackendImage - record image not loaded: " + *refusal;
    VXFLog::log()->error(message);
    // The refusal goes to standard error as well as the log.
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  imageView.setImageWithURL(image->downloadUrl());
}

Ref<VXMethod> VXImageViewVXFBackend::method_setBackendImage() {
  // Describes the call for user functions: one argument of class VXBackendImage that may be none,
  // labelled "Set Server Image".
  return VXMethod::methodWithObjectClass(
      VXImageView::staticClass(), std::nullopt,
      "setBackendImage:", {VXMethodArgument::nullableClass(VXBackendImage::staticClass(), "Set Server Image")});
}

bool VXImageViewVXFBackend::isSupportingGetCurrentValueForClass(const VXImageView&, const ObjCClass* cls) {
  // Only UIImage is supported; for it, getCurrentValueForClass gives the view's current picture,
  // or none without an image view.
  return cls == UIImage::staticClass();
}

id VXImageViewVXFBackend::getCurrentValueForClass(const VXImageView& imageView, const ObjCClass* cls) {
  if (cls != UIImage::staticClass()) return nullptr;
  const Ref<UIImageView> view = imageView.imageView();
  return view ? view->image() : nullptr;
}

void VXImageViewVXFBackend::declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d) {
  using C = VXImageViewVXFBackend;
  d.adopts(VXImageViewBackendImageMethodProtocol::protocol());
  d.adopts("VXViewGetValueProtocol");
  d.method("setBackendImage:", &C::setBackendImage);
  d.classMethod(VXImageViewBackendImageMethodProtocol::method_setBackendImage, &C::method_setBackendImage);
  d.method("isSupportingGetCurrentValueForClass:", &C::isSupportingGetCurrentValueForClass);
  d.method("getCurrentValueForClass:", &C::getCurrentValueForClass);
}
