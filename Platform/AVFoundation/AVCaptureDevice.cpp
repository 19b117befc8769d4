/*
 * Camera permission kept as a stored word under the "Camera" key through PermissionPrompt.
 * authorizationStatusForMediaType maps that word to a status. requestAccessForMediaType answers at
 * once from it, or else shows the alert, stores the user's choice and only then calls the handler.
 */
#include "Platform/AVFoundation/AVCaptureDevice.h"

#include "Platform/UIKit/PermissionPrompt.h"

namespace {

constexpr std::string_view Service = "Camera";

}  // namespace

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string& mediaType) {
  // Only the video type reads the stored answer; any other type reports not determined and so is
  // always asked.
  if (mediaType != MediaTypeVideo) return AVAuthorizationStatusNotDetermined;
  const std::string word = PermissionPrompt::storedAnswer(Service);
  if (word == "authorized") return AVAuthorizationStatusAuthorized;
  if (word == "denied") return AVAuthorizationStatusDenied;
  if (word == "restricted") return AVAuthorizationStatusRestricted;
  // No stored word, or any word besides the three, counts as not determined.
  return AVAuthorizationStatusNotDetermined;
}

void AVCaptureDevice::requestAccessForMediaType(const std::string& mediaType,
                                                std::function<void(bool granted)> handler) {
  if (const auto status = authorizationStatusForMediaType(mediaType); status != AVAuthorizationStatusNotDetermined) {
    // A stored "restricted" answers false here, just as "denied" does.
    if (handler) handler(status == AVAuthorizationStatusAuthorized);
    return;
  }
  PermissionPrompt::present(PermissionPrompt::topScreen(), "\u201CThe App\u201D Would Like to Access the Camera",
                            "The camera reads QR codes.", "Don't Allow", "OK", [handler](bool granted) {
                              // The answer is stored before the handler runs, so a handler that
                              // reads the status already sees it.
                              PermissionPrompt::storeAnswer(Service, granted ? "authorized" : "denied");
                              if (handler) handler(granted);
                            });
}
