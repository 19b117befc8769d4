/*
 * Helpers for user functions around the system mail composer: building one whose delegate is a
 * given screen, optionally filling it, presenting it over the screen only when the device can send
 * mail, dismissing it, and attaching a file read from disk with a MIME type taken from its
 * extension. Both creating paths share composerFor and presentIfPossible, so the delegate is
 * always set before the composer is presented. declareRuntimeFace registers these helpers and
 * several of the composer's own selectors as described methods, and vxMethodsThatNeedsVXProtocol
 * ties the creating method to the mail compose protocol.
 */
#include "VXFPlugins/Methods/MailCompose/MFMailComposeViewController+VXFPlugins.h"

#include <algorithm>
#include <filesystem>

#include "Platform/Foundation/NSFileManager.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFPlugins/Methods/MailCompose/VXMailComposeViewControllerDelegate.h"
#include "logging/Log.h"

using Methods = MFMailComposeViewControllerVXFPlugins;

namespace {

// The screen is made the delegate before anything presents the composer, so the screen's protocol
// functions hear how it ended.
Ref<MFMailComposeViewController> composerFor(const Ref<VXViewController>& screen) {
  auto composer = MFMailComposeViewController::composer();
  composer->setMailComposeDelegate(screen);
  return composer;
}

void presentIfPossible(const Ref<VXViewController>& screen, const Ref<MFMailComposeViewController>& composer) {
  // When mail cannot be sent the composer is not presented and nothing is logged; the creating
  // path still returns it.
  if (!MFMailComposeViewController::canSendMail()) return;
  // Only the missing-screen case is logged.
  if (screen) screen->presentWithViewController(composer);
  else VXFLog::log()->error("The mail composer is not shown: no screen to show it over");
}

}  // namespace

Ref<MFMailComposeViewController> Methods::createMailComposeScreenAndPresentIfPossibleTo(Ref<VXViewController> screen) {
  auto composer = composerFor(screen);
  presentIfPossible(screen, composer);
  return composer;
}

void Methods::presentMailComposeScreen(Ref<VXViewController> screen, std::optional<std::string> subject,
                                       MFMailComposeViewController::Addresses toRecipients,
                                       MFMailComposeViewController::Addresses ccRecipients,
                                       MFMailComposeViewController::Addresses bccRecipients,
                                       std::optional<std::string> messageBody) {
  auto composer = composerFor(screen);
  // Subject and body are set only when given, while the three recipient lists are always set, even
  // when empty.
  if (subject) composer->setSubject(std::move(*subject));
  composer->setToRecipients(toRecipients);
  composer->setCcRecipients(ccRecipients);
  composer->setBccRecipients(bccRecipients);
  // The false argument sends the body as plain text, not HTML.
  if (messageBody) composer->setMessageBody(std::move(*messageBody), false);
  presentIfPossible(screen, composer);
}

void Methods::dismissMailComposeScreenWithAnimated(MFMailComposeViewController* composer, bool animated) {
  // The composer dismisses itself, with no completion block.
  composer->dismissViewControllerAnimated(animated, nullptr);
}

std::string Methods::mimeTypeForFileName(const std::string& fileName) {
  // Keys are lowercase and compared after lowercasing the extension: "Report.PDF" gives ".PDF",
  // then ".pdf", then "application/pdf".
  static const std::pair<const char*, const char*> types[] = {
      {".csv", "text/csv"},   {".txt", "text/plain"}, {".html", "text/html"},      {".json", "application/json"},
      {".png", "image/png"},  {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},     {".pdf", "application/pdf"},
      {".vcf", "text/vcard"}, {".gif", "image/gif"},  {".zip", "application/zip"},
  };
  // extension() keeps the dot and takes only the last suffix, so "a.tar.gz" gives ".gz", which
  // falls through to octet-stream. A name with no extension, such as "README" or ".bashrc", gives
  // an empty string and also falls through.
  std::string extension = std::filesystem::path(fileName).extension().string();
  // Each char goes through unsigned char before tolower, so bytes above 127 do not reach it as
  // negative values.
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [suffix, type] : types)
    if (extension == suffix) return type;
  return "application/octet-stream";
}

void Methods::addAttachmentFilePath(MFMailComposeViewController* composer, std::string path) {
  // Reads the whole file into memory; a null result stands for a file that cannot be read.
  auto data = NSFileManager::defaultManager()->contentsAtPath(path);
  if (!data) {
    VXFLog::log()->error("The file " + path + " cannot be read; it is not attached to the mail");
    return;
  }
  // The last path component is both the attachment's name and the input to the MIME lookup.
  const std::string name = std::filesystem::path(path).filename().string();
  composer->addAttachmentData(data, mimeTypeForFileName(name), name);
}

std::vector<std::pair<Ref<VXMethod>, Ref<VXProtocol>>> Methods::vxMethodsThatNeedsVXProtocol() {
  // The method is found by the same catalogue key given to the creating method below, so the two
  // must stay in step.
  return {{describedMethod(MFMailComposeViewController::staticClass(),
                           "method_createMailComposeScreenAndPresentIfPossible"),
           VXMailComposeViewControllerDelegate::protocol()}};
}

void Methods::declareRuntimeFace(VXClassDeclaration<MFMailComposeViewController>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  // Adopting this protocol announces vxMethodsThatNeedsVXProtocol above.
  d.adopts("HasVXMethodThatNeedVXProtocolProtocol");
  using A = VXMethodArgument;
  ObjCClass* composer = MFMailComposeViewController::staticClass();
  // Builds an array-of-NSString argument, with an optional label, for the recipient lists.
  auto texts = [](A::Name name = std::nullopt) {
    return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSString::staticClass(), true, name);
  };
  d.classMethod("createMailComposeScreenAndPresentIfPossibleTo:",
                &Methods::createMailComposeScreenAndPresentIfPossibleTo)
      .described("method_createMailComposeScreenAndPresentIfPossible",
                 {A::notNullClassMethodArgument(VXViewController::staticClass())},
                 A::notNullClassMethodArgument(composer));
  d.classMethod("presentMailComposeScreenTo:subject:toRecipients:ccRecipients:bccRecipients:messageBody:",
                &Methods::presentMailComposeScreen)
      .described("method_presentMailComposeScreen",
                 {A::notNullClassMethodArgument(VXViewController::staticClass()), A::nullableNSString("Subject"),
                  texts("To Recipients"), texts("To Cc Recipients"), texts("To Bcc Recipients"),
                  A::nullableNSString("Message Body")})
      .displayed("Present Mail Compose Screen If Able To");
  // An instance method: the composer is the receiver, and the one described argument is the
  // animated flag.
  d.method("dismissMailComposeScreenWithAnimated:", &Methods::dismissMailComposeScreenWithAnimated)
      .described("method_dismissMailComposeScreen", {A::notNullBool()});
  // These entries describe the composer's own selectors by key and argument types, binding no
  // function from this file.
  d.described("method_canSendMail", "canSendMail", {}, A::notNullBool());
  d.described("method_setSubject", "setSubject:", {A::notNullNSStringClass()});
  d.described("method_setToRecipients", "setToRecipients:", {texts()});
  d.described("method_setCcRecipients", "setCcRecipients:", {texts()});
  d.described("method_setBccRecipients", "setBccRecipients:", {texts()});
  d.described("method_setMessageBody", "setMessageBody:isHTML:", {A::notNullNSStringClass(), A::notNullBool()});
  d.described("method_setPreferredSendingEmailAddress",
              "setPreferredSendingEmailAddress:", {A::notNullNSStringClass()});
}
