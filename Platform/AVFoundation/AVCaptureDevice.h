#pragma once
// The camera permission. The answer is kept in the data folder
// ("Library/Privacy/Camera": "authorized", "denied" or "restricted"), so a
// later run with the same folder is not asked again; asking presents the
// permission alert ("Don't Allow" / "OK") over the top screen.
#include <functional>

#include "Platform/Runtime/ObjCClass.h"

enum AVAuthorizationStatus : NSInteger {
  AVAuthorizationStatusNotDetermined = 0,
  AVAuthorizationStatusRestricted = 1,
  AVAuthorizationStatusDenied = 2,
  AVAuthorizationStatusAuthorized = 3,
};

enum AVCaptureDevicePosition : NSInteger {
  AVCaptureDevicePositionUnspecified = 0,
  AVCaptureDevicePositionBack = 1,
  AVCaptureDevicePositionFront = 2,
};

class AVCaptureDevice : public NSObject {
  VX_OBJECT(AVCaptureDevice, NSObject)
 public:
  static constexpr const char* MediaTypeVideo = "vide";

  /// The camera's status (other media types: not determined).
  static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
  /// Asks once: answers at once when the status is known, else after the
  /// user answers the alert.
  static void requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> handler);
};
