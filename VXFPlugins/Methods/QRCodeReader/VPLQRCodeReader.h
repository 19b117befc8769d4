#pragma once
// The QR code reader for user functions: checks the camera permission and
// presents a scanning screen (QR codes, back camera, torch button) over a
// screen; the outcome reaches the app's blocks. Runtime: "VPLQRCodeReader";
// every operation is a class method, and its plain init makes an instance
// that holds nothing.
#include <functional>

#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReaderBlocksDelegate.h"

template <class T> class VXClassDeclaration;
class VXViewController;

class VPLQRCodeReader : public NSObject {
  VX_OBJECT_NAMED(VPLQRCodeReader, NSObject, "VPLQRCodeReader")
 public:
  using NoAuthorizationBlock = std::function<void()>;

  /// Denied or restricted: the no-permission block runs before this
  /// returns and nothing is shown. Otherwise the scanning screen is
  /// presented (it asks for a permission not yet given). Without a screen
  /// nothing is shown (logged).
  static void presentQRCodeReaderViewController(VPLQRCodeReaderBlocksDelegate::SuccessBlock successBlock,
                                                VPLQRCodeReaderBlocksDelegate::CancelBlock cancelBlock,
                                                NoAuthorizationBlock readerHasNoAuthorizationBlock,
                                                Ref<VXViewController> screen);

  static void declareRuntimeFace(VXClassDeclaration<VPLQRCodeReader>& d);
};
