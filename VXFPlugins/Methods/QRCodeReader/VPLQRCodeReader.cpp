/*
 * Presents a QR scanning screen for user functions. presentQRCodeReaderViewController checks
 * camera authorization first and then requires a screen. It then builds a reader for QR codes on
 * the back camera with torch and camera-switch buttons, attaches a blocks delegate holding the
 * success and cancel blocks, and presents the reader over the screen. declareRuntimeFace binds
 * init to return the instance itself and describes the single class method with its three block
 * arguments and the screen.
 */
#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReader.h"

#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFPlugins/Methods/PluginMethodArguments.h"
#include "logging/Log.h"

void VPLQRCodeReader::presentQRCodeReaderViewController(VPLQRCodeReaderBlocksDelegate::SuccessBlock successBlock,
                                                        VPLQRCodeReaderBlocksDelegate::CancelBlock cancelBlock,
                                                        NoAuthorizationBlock readerHasNoAuthorizationBlock,
                                                        Ref<VXViewController> screen) {
  const auto status = AVCaptureDevice::authorizationStatusForMediaType(AVCaptureDevice::MediaTypeVideo);
  // Only denied and restricted stop here; any other status, including one not yet decided, goes on
  // to present the scanner, which then asks for the permission.
  if (status == AVAuthorizationStatusDenied || status == AVAuthorizationStatusRestricted) {
    const FailureInjection::NativePlace place("a QR scanner without camera access: the no-authorization block");
    if (readerHasNoAuthorizationBlock) readerHasNoAuthorizationBlock();
    return;
  }
  // The permission check comes first, so the no-authorization block runs even when no screen was
  // given.
  if (!screen) {
    VXFLog::log()->error("The QR code reader is not shown: no screen to show it over");
    return;
  }
  QRCodeReaderViewController::Builder builder;
  builder.reader = {{QRCodeReader::MetadataObjectTypeQRCode}, AVCaptureDevicePositionBack};
  builder.showTorchButton = true;
  builder.showSwitchCameraButton = true;
  auto reader = QRCodeReaderViewController::readerWithBuilder(std::move(builder));
  // create adds the delegate to a static list, which keeps it alive after this function returns
  // until the first scan or cancel arrives.
  reader->setDelegate(VPLQRCodeReaderBlocksDelegate::create(std::move(successBlock), std::move(cancelBlock)));
  screen->presentWithViewController(reader);
}

void VPLQRCodeReader::declareRuntimeFace(VXClassDeclaration<VPLQRCodeReader>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  // Every operation is a class method: an instance holds nothing.
  d.method("init", &VPLQRCodeReader::selfRef);
  using A = VXMethodArgument;
  d.classMethod("presentQRCodeReaderViewControllerWithSuccessBlock:cancelBlock:readerHasNoAuthorizationBlock:in:",
                &VPLQRCodeReader::presentQRCodeReaderViewController)
      .described(
          "method_presentQRCodeReaderViewController",
          {PluginMethodArguments::block("successBlock", "successBlock", {A::notNullNSStringClass("qrCode text")}),
           PluginMethodArguments::block("cancelBlock", "cancelBlock"),
           PluginMethodArguments::block("noCameraAuthorizationBlock", "noCameraAuthorizationBlock"),
           A::notNullClass(VXViewController::staticClass(), "Present in")});
}
