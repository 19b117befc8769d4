// The mail composer's message file, its protocol, and the result routing a
// screen hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFPlugins/Methods/MailCompose/MFMailComposeViewController+VXFPlugins.h"
#include "VXFPlugins/Methods/MailCompose/VXMailComposeViewControllerDelegate.h"

namespace MailComposeTests {

namespace {

// Wraps each C string as an NSString, keeping the given order, to build the recipient list the
// composer takes.
MFMailComposeViewController::Addresses addresses(std::initializer_list<const char*> texts) {
  std::vector<Ref<NSString>> list;
  for (const char* text : texts) list.push_back(NSString::stringWithUTF8String(text));
  return list;
}

// A subject or recipient that holds CR or LF must not start a new header line. The injected text
// stays inside its own header, and emlText(0) writes the epoch as the Date header.
TEST(MailFile, HeaderValuesStayOnTheirLineAndTextIsEncoded) {
  auto composer = MFMailComposeViewController::composer();
  composer->setSubject("Hi\r\nBcc: spy@example.com");
  composer->setToRecipients(addresses({"ann@example.com\nX-Injected: yes"}));
  composer->setMessageBody("Grüße", false);
  const std::string eml = composer->emlText(0);
  // Searching for "\n" followed by the header name finds any line that begins with that header;
  // npos means no line does.
  EXPECT_EQ(eml.find("\nBcc:"), std::string::npos) << eml;
  EXPECT_EQ(eml.find("\nX-Injected"), std::string::npos) << eml;
  // Each of CR and LF becomes one space, so "Hi\r\nBcc:" is written as "Hi  Bcc:" with two spaces,
  // all on the Subject line.
  EXPECT_NE(eml.find("Subject: Hi  Bcc: spy@example.com\r\n"), std::string::npos) << eml;
  EXPECT_NE(eml.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos) << eml;
  // A body with non-ASCII text is written as base64 right after the blank line that ends the
  // headers.
  EXPECT_NE(eml.find("\r\n\r\n" + Base64::encode("Grüße") + "\r\n"), std::string::npos) << eml;

  // A subject with non-ASCII characters is written as one UTF-8 base64 encoded word,
  // "=?UTF-8?B?...?=", instead of raw bytes.
  composer->setSubject("Liste für Ann");
  EXPECT_NE(composer->emlText(0).find("Subject: =?UTF-8?B?" + Base64::encode("Liste für Ann") + "?=\r\n"),
            std::string::npos);
}

// One attachment turns the message into multipart/mixed. The HTML body becomes a text/html part,
// and the attachment becomes a base64 part with its file name.
TEST(MailFile, AttachmentsMakeAMultipartMessage) {
  auto composer = MFMailComposeViewController::composer();
  composer->setMessageBody("<b>List</b>", true);
  composer->addAttachmentData(NSData::dataWithBytes("a,b\n1,2\n"), "text/csv", "list.csv");
  const std::string eml = composer->emlText(0);
  EXPECT_NE(eml.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
  EXPECT_NE(eml.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
  EXPECT_NE(eml.find("Content-Disposition: attachment; filename=\"list.csv\""), std::string::npos);
  EXPECT_NE(eml.find(Base64::encode("a,b\n1,2\n")), std::string::npos);
}

TEST(MailFile, AttachedFilesAreTypedByTheirExtension) {
  using M = MFMailComposeViewControllerVXFPlugins;
  // The extension is matched without regard to case, so "CSV" gives text/csv. A name with no
  // extension falls back to application/octet-stream.
  EXPECT_EQ(M::mimeTypeForFileName("contacts.CSV"), "text/csv");
  EXPECT_EQ(M::mimeTypeForFileName("photo.jpeg"), "image/jpeg");
  EXPECT_EQ(M::mimeTypeForFileName("notes"), "application/octet-stream");
  auto composer = MFMailComposeViewController::composer();
  // A path that cannot be read adds no attachment at all, not even an empty one.
  M::addAttachmentFilePath(composer.get(), "/nonexistent/file.csv");
  EXPECT_TRUE(composer->attachments().empty());  // nothing to read, nothing attached

  // The process id keeps this file apart from other runs, and the upper-case extension checks
  // case-blind typing through the file path as well.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("attached-" + std::to_string(::getpid()) + ".CSV");
  std::ofstream(file) << "a,b\n";
  M::addAttachmentFilePath(composer.get(), file.string());
  // The file is gone before any check, so what the checks see was all taken at the
  // addAttachmentFilePath call.
  std::filesystem::remove(file);
  ASSERT_EQ(composer->attachments().size(), 1u);
  // The attachment keeps only the file's base name, without its directory.
  EXPECT_EQ(composer->attachments()[0].fileName, file.filename().string());
  EXPECT_NE(composer->emlText(0).find("Content-Type: text/csv; name=\"" + file.filename().string() + "\""),
            std::string::npos)
      << composer->emlText(0);
}

// setDisplayName has no effect, because the name is fixed. The protocol has no required functions.
// Each optional one belongs to the composer class and takes exactly one argument, the composer,
// named "Mail Compose Screen".
TEST(MailComposeProtocol, FourOptionalFunctionsOnTheComposerAndAFixedName) {
  auto protocol = VXMailComposeViewControllerDelegate::protocol();
  protocol->setDisplayName("Renamed");
  EXPECT_EQ(protocol->displayName(), "Mail Compose Screen Protocol");
  EXPECT_TRUE(protocol->allRequiredFunctionInterfacesSet()->empty());
  std::vector<std::string> names;
  const auto optional = protocol->allOptionalFunctionInterfacesSet();
  for (const auto& interface : *optional) {
    names.push_back(interface->functionName());
    EXPECT_EQ(interface->objectClass(), MFMailComposeViewController::staticClass());
    ASSERT_EQ(interface->functionArgumentsArray().size(), 1u);
    EXPECT_EQ(interface->functionArgumentsArray()[0]->name(), "Mail Compose Screen");
    EXPECT_EQ(interface->functionArgumentsArray()[0]->argumentClass(), MFMailComposeViewController::staticClass());
  }
  // The names are compared as an ordered list, so the set must yield them in this exact order.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Mail Compose Screen Did Sent Email", "Mail Compose Screen Sent Email Failed",
                                      "Mail Compose Screen Sent Email Cancelled", "Mail Compose Screen Email Saved"}));
  // A selector that is not part of this protocol gives an empty result.
  EXPECT_FALSE(VXMailComposeViewControllerDelegate::functionInterface("tableView:didSelectRowAtIndexPath:"));
  // Adding a function interface after the protocol is built throws BrokenInvariant, even when the
  // interface is already in it.
  EXPECT_THROW(protocol->setFunctionInterface(optional->at(0), true), BrokenInvariant);

  // Only one described method needs the protocol: the composer's create-and-present method. Its
  // identifier joins the class name and the selector with "|", and it is paired with the mail
  // compose delegate protocol.
  auto pairs = MFMailComposeViewControllerVXFPlugins::vxMethodsThatNeedsVXProtocol();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first->methodUniqueIdentifier(),
            "MFMailComposeViewController|createMailComposeScreenAndPresentIfPossibleTo:");
  EXPECT_TRUE(cast<VXMailComposeViewControllerDelegate>(pairs[0].second));
}

}  // namespace

}  // namespace MailComposeTests
