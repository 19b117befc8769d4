#pragma once
// "Mail Compose Screen Protocol": the four optional functions a screen
// implements to hear how a mail composer it presented ended (sent,
// failed, cancelled, saved), each taking the composer as "Mail Compose
// Screen". Read-only, like every foundation protocol.
//
// Runtime: "VXFPlugins.VXMailComposeViewControllerDelegate".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXMailComposeViewControllerDelegate : public VXFoundationProtocol<VXMailComposeViewControllerDelegate> {
  VX_OBJECT_NAMED(VXMailComposeViewControllerDelegate, VXFoundationProtocol<VXMailComposeViewControllerDelegate>,
                  "VXFPlugins.VXMailComposeViewControllerDelegate")
 public:
  static constexpr const char* didSentEmail = "mailComposeScreenDidSentEmail:";
  static constexpr const char* sentEmailFailed = "mailComposeScreenSentEmailFailed:";
  static constexpr const char* sentEmailCancelled = "mailComposeScreenSentEmailCancelled:";
  static constexpr const char* emailSaved = "mailComposeScreenEmailSaved:";

  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();
  /// The row's interface, on class MFMailComposeViewController.
  static Ref<VXFunctionInterface> interfaceOf(const VXFoundationCallback& callback);
  /// Always "Mail Compose Screen Protocol"; setting it has no effect.
  std::string displayName() const override { return "Mail Compose Screen Protocol"; }
  void setDisplayName(const std::string&) override {}

  static void declareRuntimeFace(objc::ClassDeclaration<VXMailComposeViewControllerDelegate>& d);
};
