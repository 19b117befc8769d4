#pragma once
// The mail composer: recipients, a subject, a body (plain or HTML) and
// attachments, presented like any other controller. The user sends or
// cancels it (the host's "mail send" / "mail cancel"); a sent mail is
// written as an RFC 5322 message (.eml) under "Mail/Sent" in the data
// folder. The delegate then hears the result by the message
// "mailComposeController:didFinishWithResult:error:"; the composer stays
// on screen until someone dismisses it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIViewController.h"

enum MFMailComposeResult : NSInteger {
  MFMailComposeResultCancelled = 0,
  MFMailComposeResultSaved = 1,
  MFMailComposeResultSent = 2,
  MFMailComposeResultFailed = 3,
};

class MFMailComposeViewController : public UIViewController {
  VX_OBJECT(MFMailComposeViewController, UIViewController)
 public:
  struct Attachment {
    std::string bytes;
    std::string mimeType;
    std::string fileName;
  };
  /// None when never set (or set to none).
  using Recipients = std::optional<std::vector<std::string>>;
  /// Addresses as they arrive by message.
  using Addresses = std::optional<std::vector<Ref<NSString>>>;

  MFMailComposeViewController() = default;
  static Ref<MFMailComposeViewController> composer();

  /// True: the host always has the data folder to send into.
  static bool canSendMail() { return true; }

  /// Held weakly.
  id mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(const id& delegate) { delegate_ = delegate; }

  const std::string& subject() const { return subject_; }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  const Recipients& toRecipients() const { return to_; }
  void setToRecipients(const Addresses& recipients) { to_ = texts(recipients); }
  const Recipients& ccRecipients() const { return cc_; }
  void setCcRecipients(const Addresses& recipients) { cc_ = texts(recipients); }
  const Recipients& bccRecipients() const { return bcc_; }
  void setBccRecipients(const Addresses& recipients) { bcc_ = texts(recipients); }
  const std::string& messageBody() const { return body_; }
  bool isHTML() const { return isHTML_; }
  void setMessageBody(std::string body, bool isHTML);
  const std::string& preferredSendingEmailAddress() const { return from_; }
  void setPreferredSendingEmailAddress(std::string address) { from_ = std::move(address); }
  const std::vector<Attachment>& attachments() const { return attachments_; }
  void addAttachmentData(const Ref<NSData>& data, std::string mimeType, std::string fileName);

  /// The message as an .eml file's text, dated `date` (seconds since 1970).
  /// Line breaks in header values are replaced by spaces, so no recipient
  /// or subject can add a header of its own.
  std::string emlText(double date) const;

  /// The user sends: the message is written to the data folder, `told`
  /// hears its path, and the delegate hears "sent" (or "failed" with the
  /// error when the file cannot be written). Answers the file's path, or
  /// none on failure; a failure of the delegate's answer goes on, the file
  /// written and told all the same.
  std::optional<std::string> send(const std::function<void(const std::string& path)>& told = {});
  /// The user cancels (without saving a draft): the delegate hears
  /// "cancelled".
  void cancel();

  static void declareRuntimeFace(objc::ClassDeclaration<MFMailComposeViewController>& d);

 private:
  void finish(MFMailComposeResult result, const Ref<NSError>& error);
  static Recipients texts(const Addresses& addresses);

  std::weak_ptr<NSObject> delegate_;
  std::string subject_;
  Recipients to_, cc_, bcc_;
  std::string body_;
  bool isHTML_ = false;
  std::string from_;
  std::vector<Attachment> attachments_;
};
