#pragma once
// The QR code scanning screen: a reader configured with the code types and
// camera to use, presented like any other controller. Camera frames come
// from the host ("scan FILE": an image file as the frame); a frame is
// searched for a code of the configured types with zxing, and a code found
// is reported to the delegate (held weakly) by
// "reader:didScanResult:" with a QRCodeReaderResult. "cancel" reports
// "readerDidCancel:". When shown while the camera permission is not yet
// determined, the screen asks for it.
#include <optional>
#include <string>
#include <vector>

#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIViewController.h"

/// What a scan read: the text and the code type ("org.iso.QRCode").
class QRCodeReaderResult : public NSObject {
  VX_OBJECT(QRCodeReaderResult, NSObject)
 public:
  QRCodeReaderResult() = default;
  QRCodeReaderResult(std::string value, std::string metadataType)
      : value_(std::move(value)), metadataType_(std::move(metadataType)) {}
  const std::string& value() const { return value_; }
  const std::string& metadataType() const { return metadataType_; }

  static void declareRuntimeFace(objc::ClassDeclaration<QRCodeReaderResult>& d);

 private:
  std::string value_;
  std::string metadataType_;
};

/// The reader: which code types, from which camera.
struct QRCodeReader {
  static constexpr const char* MetadataObjectTypeQRCode = "org.iso.QRCode";
  std::vector<std::string> metadataObjectTypes;
  AVCaptureDevicePosition captureDevicePosition = AVCaptureDevicePositionBack;
};

class QRCodeReaderViewController : public UIViewController {
  VX_OBJECT(QRCodeReaderViewController, UIViewController)
 public:
  /// The configuration: the reader and display options.
  struct Builder {
    QRCodeReader reader;
    bool showTorchButton = false;
    bool showSwitchCameraButton = false;
    bool showCancelButton = true;
  };

  QRCodeReaderViewController() = default;
  static Ref<QRCodeReaderViewController> readerWithBuilder(Builder builder);
  const Builder& builder() const { return builder_; }

  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// The camera sees this frame: answers the code's text when one of the
  /// configured types is in it (the delegate hears it), none otherwise.
  std::optional<std::string> scanFrame(const UIImage& frame);
  /// The user cancels.
  void cancel();

  /// The text of the first QR code in the image, if any. A decoder module
  /// that cannot be loaded throws std::runtime_error naming it.
  static std::optional<std::string> decodeQRCode(const UIImage& image);

  void viewDidAppear(bool animated) override;

 private:
  Builder builder_;
  std::weak_ptr<NSObject> delegate_;
};
