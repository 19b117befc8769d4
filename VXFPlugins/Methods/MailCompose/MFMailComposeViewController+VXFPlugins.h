#pragma once
// The mail composer for user functions: made for a screen (which becomes
// its delegate, so the screen's "Mail Compose Screen Protocol" functions
// hear the result), filled, presented over the screen when mail can be
// sent, and dismissed. A file can be attached by its path.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/MessageUI/MFMailComposeViewController.h"

template <class T> class VXClassDeclaration;
class VXMethod;
class VXProtocol;
class VXViewController;

struct MFMailComposeViewControllerVXFPlugins {
  /// A new composer whose delegate is the screen, presented over it when
  /// mail can be sent; answered either way. Without a screen it is made
  /// and not presented (logged).
  static Ref<MFMailComposeViewController> createMailComposeScreenAndPresentIfPossibleTo(Ref<VXViewController> screen);
  /// The same, filled with what is given, and not answered.
  static void presentMailComposeScreen(Ref<VXViewController> screen, std::optional<std::string> subject,
                                       MFMailComposeViewController::Addresses toRecipients,
                                       MFMailComposeViewController::Addresses ccRecipients,
                                       MFMailComposeViewController::Addresses bccRecipients,
                                       std::optional<std::string> messageBody);
  static void dismissMailComposeScreenWithAnimated(MFMailComposeViewController* composer, bool animated);
  /// Attaches the file at the path under its own name, typed by its
  /// extension. A file that cannot be read attaches nothing (logged). For
  /// the app's own code: the catalogue offers app descriptions no
  /// attachment.
  static void addAttachmentFilePath(MFMailComposeViewController* composer, std::string path);

  /// The MIME type a file name's extension stands for.
  static std::string mimeTypeForFileName(const std::string& fileName);

  /// One pair: the first entry and the mail compose protocol a screen
  /// given to it implements (nothing reads it).
  static std::vector<std::pair<Ref<VXMethod>, Ref<VXProtocol>>> vxMethodsThatNeedsVXProtocol();

  /// The described methods; adopts HasVXMethodThatNeedVXProtocolProtocol.
  static void declareRuntimeFace(VXClassDeclaration<MFMailComposeViewController>& d);
};
