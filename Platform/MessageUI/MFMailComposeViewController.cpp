/*
 * Builds an RFC 5322 message from the composer's fields, writes it as a new .eml file under
 * Mail/Sent, and reports the outcome to the delegate. The setters only store values. emlText
 * assembles the headers and a base64 body; when there are attachments, it builds a multipart/mixed
 * body with one base64 part per attachment. send and cancel both end in finish, which sends the
 * delegate its did-finish message with the result code.
 */
#include "Platform/MessageUI/MFMailComposeViewController.h"

#include <atomic>
#include <filesystem>
#include <random>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIApplication.h"

namespace fs = std::filesystem;

namespace {

/// A header value on one line.
std::string oneLine(std::string value) {
  // Each CR or LF becomes one space, so the length is kept and no value can begin a new header
  // line.
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

bool isASCII(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

/// A header text, as an RFC 2047 encoded word when it is not ASCII.
std::string headerText(const std::string& value) {
  std::string line = oneLine(value);
  // Line breaks are removed before encoding, so the encoded word sits on one line.
  return isASCII(line) ? line : "=?UTF-8?B?" + Base64::encode(line) + "?=";
}

std::string addressList(const MFMailComposeViewController::Recipients& recipients) {
  std::string list;
  // An unset list and an empty list both give an empty string, which emlText treats as no header.
  if (recipients)
    for (const auto& address : *recipients) list += (list.empty() ? "" : ", ") + oneLine(address);
  return list;
}

/// Base64 in lines of 76 characters.
std::string wrappedBase64(std::string_view bytes) {
  const std::string text = Base64::encode(bytes);
  std::string out;
  // Each line of at most 76 characters gets its own CRLF; an empty input gives no lines.
  for (size_t i = 0; i < text.size(); i += 76) out += text.substr(i, 76) + "\r\n";
  return out;
}

/// The date as RFC 5322 writes it, in UTC.
std::string mailDate(double secondsSince1970) {
  // The cast drops fractions of a second.
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[64];
  // Day and month names come from the current LC_TIME locale; they are English in the default "C"
  // locale.
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

/// The body part's headers and its lines, CRLF-ended.
std::string bodyPart(const std::string& body, bool isHTML) {
  std::string out = std::string("Content-Type: text/") + (isHTML ? "html" : "plain") + "; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  // The body always travels as base64, whether HTML or plain, so its bytes arrive unchanged.
  return out + wrappedBase64(body);
}

}  // namespace

Ref<MFMailComposeViewController> MFMailComposeViewController::composer() {
  auto composer = std::make_shared<MFMailComposeViewController>();
  composer->init();
  return composer;
}

MFMailComposeViewController::Recipients MFMailComposeViewController::texts(const Addresses& addresses) {
  // None stays none, which keeps "never set" apart from an empty list.
  if (!addresses) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& address : *addresses)
    if (address) texts.push_back(address->UTF8String());
  return texts;
}

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  body_ = std::move(body);
  isHTML_ = isHTML;
}

void MFMailComposeViewController::addAttachmentData(const Ref<NSData>& data, std::string mimeType,
                                                    std::string fileName) {
  // Null data gives an attachment with empty bytes rather than no attachment.
  attachments_.push_back({data ? data->bytes() : std::string(), std::move(mimeType), std::move(fileName)});
}

std::string MFMailComposeViewController::emlText(double date) const {
  std::string out;
  // An empty preferred address falls back to "user@localhost". The From value is put on one line
  // but never encoded.
  out += "From: " + oneLine(from_.empty() ? "user@localhost" : from_) + "\r\n";
  // To, Cc and Bcc lines appear only when their list has at least one address.
  if (auto to = addressList(to_); !to.empty()) out += "To: " + to + "\r\n";
  if (auto cc = addressList(cc_); !cc.empty()) out += "Cc: " + cc + "\r\n";
  if (auto bcc = addressList(bcc_); !bcc.empty()) out += "Bcc: " + bcc + "\r\n";
  out += "Subject: " + headerText(subject_) + "\r\n";
  out += "Date: " + mailDate(date) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  // Without attachments the message has one part: the body's own headers follow the main headers
  // directly.
  if (attachments_.empty()) return out + bodyPart(body_, isHTML_);

  // Built from the whole seconds of the date and a hash of body plus subject, e.g. date 12.5 gives
  // "=_part_12_" followed by the hash. The same body and subject in the same second give the same
  // boundary.
  const std::string boundary = "=_part_" + std::to_string(static_cast<long long>(date)) + "_" +
                               std::to_string(std::hash<std::string>()(body_ + subject_));
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + bodyPart(body_, isHTML_);
  for (const auto& attachment : attachments_) {
    const std::string name = oneLine(attachment.fileName);
    out += "--" + boundary + "\r\n";
    // An empty MIME type becomes application/octet-stream.
    out += "Content-Type: " + oneLine(attachment.mimeType.empty() ? "application/octet-stream" : attachment.mimeType) +
           "; name=\"" + headerText(name) + "\"\r\n";
    out += "Content-Disposition: attachment; filename=\"" + headerText(name) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n" + wrappedBase64(attachment.bytes);
  }
  // The closing delimiter has two hyphens after the boundary.
  return out + "--" + boundary + "--\r\n";
}

std::optional<std::string> MFMailComposeViewController::send(const std::function<void(const std::string& path)>& told) {
  auto files = NSFileManager::defaultManager();
  const fs::path folder = fs::path(files->dataRoot()) / "Mail" / "Sent";
  // NSDate::now counts from the reference date; adding the offset gives seconds since 1970, used
  // for both the file name and the Date header.
  const double now = NSDate::now() + NSDate::TimeIntervalSince1970OfReferenceDate;
  Ref<NSError> error;
  std::optional<std::string> written;
  // If the folder cannot be made, written stays none and the error goes to the delegate with
  // "failed".
  if (files->createDirectoryAtPath(folder.string(), true, &error)) {
    // A new name each time: the time, then a counter for mails sent within
    // the same second.
    for (int n = 1; !written; ++n) {
      // The loop ends only when a file is written or its creation fails. A name already taken
      // moves on to the next counter, e.g. "N-1.eml" existing gives "N-2.eml".
      fs::path file = folder / (std::to_string(static_cast<long long>(now)) + "-" + std::to_string(n) + ".eml");
      if (files->fileExistsAtPath(file.string())) continue;
      if (!files->createFileAtPath(file.string(), NSData::dataWithBytes(emlText(now)), &error)) break;
      written = file.string();
    }
  }
  // told hears only of a written file, and hears before the delegate does.
  if (written && told) told(*written);
  // Reports sent with no error, or failed with the error left by the directory or file creation.
  finish(written ? MFMailComposeResultSent : MFMailComposeResultFailed, written ? nullptr : error);
  return written;
}

// Cancelling writes nothing; the delegate gets result 0 and no error.
void MFMailComposeViewController::cancel() { finish(MFMailComposeResultCancelled, nullptr); }

void MFMailComposeViewController::finish(MFMailComposeResult result, const Ref<NSError>& error) {
  auto delegate = mailComposeDelegate();
  const char* selector = "mailComposeController:didFinishWithResult:error:";
  // A delegate that has gone, or does not answer the selector, hears nothing; the result is not
  // kept anywhere else.
  if (delegate && delegate->respondsToSelector(selector)) {
    const FailureInjection::NativePlace place("a mail composer closed by the user: the delegate's did-finish");
    // The result goes out as its raw NSInteger, e.g. 2 for sent.
    objc::send<void>(delegate, selector, self(), static_cast<NSInteger>(result), error);
  }
}

void MFMailComposeViewController::declareRuntimeFace(objc::ClassDeclaration<MFMailComposeViewController>& d) {
  using C = MFMailComposeViewController;
  // canSendMail is declared as a class method; the rest are instance messages and a property.
  d.classMethod("canSendMail", &C::canSendMail);
  d.property("mailComposeDelegate", &C::mailComposeDelegate, &C::setMailComposeDelegate);
  d.method("setSubject:", &C::setSubject);
  d.method("setToRecipients:", &C::setToRecipients);
  d.method("setCcRecipients:", &C::setCcRecipients);
  d.method("setBccRecipients:", &C::setBccRecipients);
  d.method("setMessageBody:isHTML:", &C::setMessageBody);
  d.method("setPreferredSendingEmailAddress:", &C::setPreferredSendingEmailAddress);
  d.method("addAttachmentData:mimeType:fileName:", &C::addAttachmentData);
}
