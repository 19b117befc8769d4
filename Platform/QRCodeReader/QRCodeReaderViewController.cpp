/*
 * Carries a scanned code from a camera frame to the reader's delegate. scanFrame checks the
 * configured types and has decodeQRCode turn the frame into luminance for the decoder module,
 * which is loaded and bound on the first decode. On success scanFrame sends reader:didScanResult:
 * to the delegate, if it is still alive and answers it. cancel sends readerDidCancel: the same
 * way.
 */
#include "Platform/QRCodeReader/QRCodeReaderViewController.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Platform/Network/LoadedLibrary.h"
#include "Platform/QRCodeReader/QRCodeDecoding.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"

// Both getters go to the runtime as methods, so a delegate reads the result by sending value and
// metadataType.
void QRCodeReaderResult::declareRuntimeFace(objc::ClassDeclaration<QRCodeReaderResult>& d) {
  d.method("value", &QRCodeReaderResult::value);
  d.method("metadataType", &QRCodeReaderResult::metadataType);
}

namespace {

/// The decoder module's path: it is built next to this library. (Found by
/// name alone, the search would depend on who calls the loader: a sanitizer
/// build's loader is called from the sanitizer's runtime, whose search path
/// does not hold our folder.)
std::string decoderModulePath() {
  Dl_info self{};
  // dladdr on a function of this very file names the shared library it was loaded from.
  if (dladdr(reinterpret_cast<const void*>(&decoderModulePath), &self) && self.dli_fname) {
    const std::string library = self.dli_fname;
    // The folder keeps its slash: a library at /opt/app/libPlatform.so gives
    // /opt/app/libPlatformQRCodeDecoder.so.
    if (const size_t slash = library.rfind('/'); slash != std::string::npos)
      return library.substr(0, slash + 1) + kQRCodeDecoderModule;
  }
  return kQRCodeDecoderModule;
}

}  // namespace

Ref<QRCodeReaderViewController> QRCodeReaderViewController::readerWithBuilder(Builder builder) {
  auto reader = std::make_shared<QRCodeReaderViewController>();
  reader->init();
  reader->builder_ = std::move(builder);
  return reader;
}

std::optional<std::string> QRCodeReaderViewController::decodeQRCode(const UIImage& image) {
  // The decoder reads luminance; transparent pixels count as white, as on paper.
  std::vector<uint8_t> luminance(static_cast<size_t>(image.pixelWidth()) * image.pixelHeight());
  const auto& pixels = image.pixels();
  for (size_t i = 0; i < luminance.size(); ++i) {
    // Each pixel is four bytes with alpha last, blended over white: opaque black gives 0, any
    // fully transparent pixel 255, and black at alpha 128 gives lround(255 × 0.498) = 127.
    const double alpha = pixels[i * 4 + 3] / 255.0;
    const double grey = 0.299 * pixels[i * 4] + 0.587 * pixels[i * 4 + 1] + 0.114 * pixels[i * 4 + 2];
    luminance[i] = static_cast<uint8_t>(std::lround(grey * alpha + 255 * (1 - alpha)));
  }
  // Function statics: the module is loaded and bound on the first decode, not when this library
  // loads, and only once.
  static const std::string path = decoderModulePath();
  static LoadedLibrary library("the QR code decoder", path.c_str());
  static decltype(&vxDecodeQRCode) const decode = [] {
    decltype(&vxDecodeQRCode) function = nullptr;
    library.bind(function, "vxDecodeQRCode");
    return function;
  }();
  // Checked on every call, so each decode after a failed load throws rather than calling an
  // unbound function.
  if (!library.usable()) throw std::runtime_error(library.failure());
  std::string text;
  if (!decode(luminance.data(), image.pixelWidth(), image.pixelHeight(), &text)) return std::nullopt;
  return text;
}

std::optional<std::string> QRCodeReaderViewController::scanFrame(const UIImage& frame) {
  const auto& types = builder_.reader.metadataObjectTypes;
  // Without the QR type configured, the frame is not decoded and the module is not loaded.
  if (std::ranges::find(types, QRCodeReader::MetadataObjectTypeQRCode) == types.end()) return std::nullopt;
  auto text = decodeQRCode(frame);
  if (!text) return std::nullopt;
  const char* selector = "reader:didScanResult:";
  // The delegate is held weakly; once it is gone the text is still returned, only unreported.
  if (auto delegate = this->delegate(); delegate && delegate->respondsToSelector(selector)) {
    const FailureInjection::NativePlace place("a QR code scanned: the delegate's did-scan");
    objc::send<void>(delegate, selector, self(),
                     std::make_shared<QRCodeReaderResult>(*text, QRCodeReader::MetadataObjectTypeQRCode));
  }
  return text;
}

void QRCodeReaderViewController::cancel() {
  const char* selector = "readerDidCancel:";
  if (auto delegate = this->delegate(); delegate && delegate->respondsToSelector(selector)) {
    const FailureInjection::NativePlace place("a QR scanner cancelled by the user: the delegate's did-cancel");
    objc::send<void>(delegate, selector, self());
  }
}

void QRCodeReaderViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  // Asks only while access is undetermined, with no completion; a granted or denied state is left
  // as it is.
  if (AVCaptureDevice::authorizationStatusForMediaType(AVCaptureDevice::MediaTypeVideo) ==
      AVAuthorizationStatusNotDetermined)
    AVCaptureDevice::requestAccessForMediaType(AVCaptureDevice::MediaTypeVideo, nullptr);
}
