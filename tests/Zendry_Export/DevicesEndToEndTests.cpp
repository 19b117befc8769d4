// The device services a user sees, through the fixture app "devices":
// alerts whose buttons run the app's blocks, the mail composer, whose sent
// mail lands in the data folder, the image picker, whose image shows on
// the "Photo" button, the QR code reader, whose text shows on "Status",
// and the recorded sounds, haptics and progress overlay. Its "Status" and "Detail" labels show
// what the app's blocks received.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace DevicesEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// Each entry of the dump's list `key` as "field=value" texts joined by ";".
std::vector<std::string> entries(const NSDictionary& dump, const char* key, std::vector<const char*> fields) {
  std::vector<std::string> out;
  if (auto list = cast<NSArray>(dump.objectForKey(key)))
    for (const auto& item : *list) {
      std::string line;
      auto entry = cast<NSDictionary>(item);
      for (const char* field : fields) {
        id value = entry->objectForKey(field);
        std::string text;
        if (auto string = cast<NSString>(value)) text = string->UTF8String();
        else if (auto array = cast<NSArray>(value))
          for (const auto& element : *array) text += "[" + cast<NSString>(element)->UTF8String() + "]";
        line += (line.empty() ? "" : ";") + std::string(field) + "=" + text;
      }
      out.push_back(line);
    }
  return out;
}

/// The mail files sent into the data folder, oldest first.
std::vector<fs::path> sentMails(const fs::path& data) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(data / "Mail" / "Sent", error)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class DevicesEndToEnd : public ::testing::Test {
 protected:
  ScopedTestFolder folder{"zendry-devices"};
  fs::path data = folder.path / "data";
  const fs::path addressBook = fs::path(VX_SOURCE_DIR) / "Zendry_Export" / "VXApplication.bundle" / "contacts.vcf";

  AppRun run(const std::string& script) {
    AppRun app = AppRun::run(folder.path / "run", AppRun::fixture("devices"), script,
                             {.dataDirectory = data, .arguments = {"--contacts", addressBook.string()}});
    EXPECT_EQ(app.status, 0) << app.err;
    return app;
  }
};

TEST_F(DevicesEndToEnd, AnAlertsTwoButtonsRunTheTappedOnesBlock) {
  auto dumps = run("tap Ask\ndump --json\nalert Delete\ndump --json\ntap Ask\nalert Keep\ndump --json\n"
                   "tap Note\ndump --json\nalert OK\ndump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 5u);
  EXPECT_EQ(entries(*dumps[0], "alerts", {"title", "message", "actions"}),
            std::vector<std::string>{"title=Delete the list?;message=It cannot be undone;actions=[Keep][Delete]"});
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Ready");
  // Each block gets the very button tapped, and shows its title.
  EXPECT_EQ(entries(*dumps[1], "alerts", {"title"}).size(), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Delete");
  EXPECT_EQ(Dump::textOf(*dumps[2], "Status"), "Keep");
  // The simple alert: no title, one closing button that runs nothing.
  EXPECT_EQ(entries(*dumps[3], "alerts", {"title", "message", "actions"}),
            std::vector<std::string>{"title=;message=Saved;actions=[OK]"});
  EXPECT_EQ(entries(*dumps[4], "alerts", {"title"}).size(), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[4], "Status"), "Keep");

  AppRun wrong = AppRun::run(folder.path / "wrong", AppRun::fixture("devices"), "tap Ask\nalert Maybe\n",
                             {.dataDirectory = data, .arguments = {}});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("the alert has no button 'Maybe'; it has [Keep] [Delete]"), std::string::npos) << wrong.err;
}

TEST_F(DevicesEndToEnd, ASentMailIsWrittenWithItsRecipientsSubjectAndBody) {
  // "Mail" fills a composer and exports the contacts (the catalogue offers
  // no attachment, so the export stays in the app's folder); the screen's
  // "did sent" function shows "Sent" and dismisses the composer.
  fs::create_directories(data / "Library" / "Privacy");
  std::ofstream(data / "Library" / "Privacy" / "Contacts") << "authorized";
  AppRun app = run("tap Mail\ndump --json\nmail send\ndump --json\n");
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(entries(*dumps[0], "mailComposers", {"to", "cc", "bcc", "subject", "body", "attachments"}),
            std::vector<std::string>{"to=[ann@example.com][bob@example.com];cc=[carol@example.com];bcc=;"
                                     "subject=Contacts, 3 of them;body=Here is the list.;attachments="});
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Exported");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Sent");
  EXPECT_EQ(entries(*dumps[1], "mailComposers", {"subject"}).size(), 0u);

  auto mails = sentMails(data);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(app.out.find("mail sent: " + mails[0].string()), std::string::npos) << app.out;
  EXPECT_EQ(emlSummary(mails[0], folder.path, folder.path / "summary.txt"),
            "From: user@localhost\n"
            "To: ann@example.com, bob@example.com\n"
            "Cc: carol@example.com\n"
            "Subject: Contacts, 3 of them\n"
            "Body (text/plain): Here is the list.\n");
  // The export is the whole address book: every contact in its row.
  EXPECT_EQ(contactsCsvProblems(data / "tmp" / "contacts.csv", addressBook, folder.path / "check.txt"), "");
}

TEST_F(DevicesEndToEnd, ACancelledMailWritesNothingAndAScreenWithoutAFunctionDismissesIt) {
  // "Quick mail" shows an empty composer; the screen has no "cancelled"
  // function, so the composer goes at once.
  auto dumps = run("tap \"Quick mail\"\ndump --json\nmail cancel\ndump --json\n").dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(entries(*dumps[0], "mailComposers", {"to", "cc", "subject", "body"}),
            std::vector<std::string>{"to=;cc=;subject=;body="});
  EXPECT_EQ(entries(*dumps[1], "mailComposers", {"subject"}).size(), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Ready");
  EXPECT_TRUE(sentMails(data).empty());

  AppRun none = AppRun::run(folder.path / "none", AppRun::fixture("devices"), "mail send\n",
                            {.dataDirectory = data, .arguments = {}});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no mail composer is shown"), std::string::npos) << none.err;
}

TEST_F(DevicesEndToEnd, SoundsHapticsAndTheProgressOverlayShowInTheDump) {
  auto dumps = run("dump --json\ntap Click\ntap Buzz\ntap Busy\ntap Busy\ndump --json\ntap Done\ndump --json\n"
                   "tap Done\ndump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_FALSE(dumps[0]->objectForKey("systemSounds"));
  EXPECT_FALSE(dumps[0]->objectForKey("haptics"));
  auto fired = [](const NSDictionary& dump, const char* key) {
    auto entry = cast<NSDictionary>(dump.objectForKey(key));
    return entry ? entry->objectForKey("last")->description() + " x" + entry->objectForKey("count")->description() : "";
  };
  EXPECT_EQ(fired(*dumps[1], "systemSounds"), "1306 x1");             // the click
  EXPECT_EQ(fired(*dumps[1], "haptics"), "notification success x2");  // after a heavy impact
  // Two overlays shown, each hidden once.
  auto overlays = [](const NSDictionary& dump) {
    auto count = Dump::view(dump, "Root")->objectForKey("progressOverlay");
    return count ? count->description() : "none";
  };
  EXPECT_EQ(overlays(*dumps[1]), "2");
  EXPECT_EQ(overlays(*dumps[2]), "1");
  EXPECT_EQ(overlays(*dumps[3]), "none");
}

TEST_F(DevicesEndToEnd, APickedImageReachesTheAppsSuccessBlockAndACancelItsCancelBlock) {
  const fs::path photo = folder.path / "photo.png";
  fs::create_directories(folder.path);
  auto image = UIImage::imageWithSize(CGSizeMake(30, 20), UIColor::colorWithRed(1, 0, 0, 1));
  std::ofstream(photo, std::ios::binary) << image->PNGRepresentation()->bytes();
  auto size = [](const NSDictionary& dump) {
    auto button = Dump::view(dump, "Photo");
    auto value = button ? button->objectForKey("imageSize") : nullptr;
    return value ? value->description() : "none";
  };
  auto dumps = run("tap Library\ndump --json\npick " + photo.string() +
                   "\ndump --json\ntap Camera\ndump --json\n"
                   "cancel\ndump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(entries(*dumps[0], "imagePickers", {"source"}), std::vector<std::string>{"source=photoLibrary"});
  EXPECT_EQ(size(*dumps[0]), "none");
  EXPECT_EQ(entries(*dumps[1], "imagePickers", {"source"}).size(), 0u);  // gone once picked
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Picked");
  EXPECT_EQ(
      size(*dumps[1]),
      (NSArray::arrayWithObjects({NSNumber::numberWithDouble(30), NSNumber::numberWithDouble(20)})->description()));
  EXPECT_EQ(entries(*dumps[2], "imagePickers", {"source"}), std::vector<std::string>{"source=camera"});
  EXPECT_EQ(Dump::textOf(*dumps[3], "Status"), "Cancelled");
  EXPECT_EQ(entries(*dumps[3], "imagePickers", {"source"}).size(), 0u);

  AppRun notAnImage = AppRun::run(folder.path / "bad", AppRun::fixture("devices"),
                                  "tap Library\npick " + (folder.path / "missing.png").string() + "\n",
                                  {.dataDirectory = data, .arguments = {}});
  EXPECT_EQ(notAnImage.status, 1);
  EXPECT_NE(notAnImage.err.find("is not a readable image file"), std::string::npos) << notAnImage.err;
}

TEST_F(DevicesEndToEnd, AScreenMadeThePickersDelegateRunsItsFinishFunction) {
  // "Screen picker" presents a library picker whose delegate is the screen:
  // its finish function shows the image; it has no cancel function, so a
  // cancel leaves the picker up.
  fs::create_directories(folder.path);
  const fs::path photo = folder.path / "photo.png";
  std::ofstream(photo, std::ios::binary)
      << UIImage::imageWithSize(CGSizeMake(12, 8), UIColor::colorWithRed(0, 1, 0, 1))->PNGRepresentation()->bytes();
  auto dumps = run("tap \"Screen picker\"\npick " + photo.string() +
                   "\ndump --json\ntap \"Screen picker\"\ncancel\n"
                   "dump --json\n")
                   .dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Picked by screen");
  EXPECT_EQ(Dump::view(*dumps[0], "Photo")->objectForKey("imageSize")->description(),
            NSArray::arrayWithObjects({NSNumber::numberWithDouble(12), NSNumber::numberWithDouble(8)})->description());
  EXPECT_EQ(entries(*dumps[0], "imagePickers", {"source"}).size(), 0u);
  EXPECT_EQ(entries(*dumps[1], "imagePickers", {"source"}), std::vector<std::string>{"source=photoLibrary"});
}

/// A PNG of a QR code holding `text`, made by python3-qrcode.
void writeQRCode(const std::string& text, const fs::path& png) {
  const std::string command = "/usr/bin/python3 -c 'import qrcode, sys; qrcode.make(sys.argv[1]).save(sys.argv[2])' '" +
                              text + "' '" + png.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(DevicesEndToEnd, AScannedQRCodesTextReachesTheApp) {
  fs::create_directories(folder.path);
  const fs::path code = folder.path / "code.png";
  writeQRCode("https://example.com/menu?table=7", code);
  // The scanner asks for the camera when it first shows; a frame without a
  // code finds nothing and the scanner stays.
  AppRun app = run("tap Scan\ndump --json\nalert OK\nscan " + code.string() + "\ndump --json\n");
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(entries(*dumps[0], "qrScanners", {"codeTypes", "camera"}),
            std::vector<std::string>{"codeTypes=[org.iso.QRCode];camera=back"});
  EXPECT_EQ(entries(*dumps[0], "alerts", {"actions"}), std::vector<std::string>{"actions=[Don't Allow][OK]"});
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "https://example.com/menu?table=7");
  EXPECT_EQ(entries(*dumps[1], "qrScanners", {"camera"}).size(), 0u);

  // The permission is kept: no alert the next time; cancelling runs the
  // cancel block; a frame without a code is an error.
  dumps = run("tap Scan\ndump --json\ncancel\ndump --json\n").dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(entries(*dumps[0], "alerts", {"actions"}).size(), 0u);
  EXPECT_EQ(Dump::textOf(*dumps[1], "Status"), "Scan cancelled");
  const fs::path blank = folder.path / "blank.png";
  std::ofstream(blank, std::ios::binary)
      << UIImage::imageWithSize(CGSizeMake(40, 40), UIColor::colorWithRed(1, 1, 1, 1))->PNGRepresentation()->bytes();
  AppRun nothing = AppRun::run(folder.path / "nothing", AppRun::fixture("devices"),
                               "tap Scan\nscan " + blank.string() + "\n", {.dataDirectory = data, .arguments = {}});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("no QR code was found in"), std::string::npos) << nothing.err;
}

TEST_F(DevicesEndToEnd, WithoutTheCameraTheNoPermissionBlockRunsAndNothingShows) {
  fs::create_directories(data / "Library" / "Privacy");
  std::ofstream(data / "Library" / "Privacy" / "Camera") << "denied";
  auto dumps = run("tap Scan\ndump --json\n").dumps();
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "No camera");
  EXPECT_EQ(entries(*dumps[0], "qrScanners", {"camera"}).size(), 0u);
  EXPECT_EQ(entries(*dumps[0], "alerts", {"actions"}).size(), 0u);
}

}  // namespace

}  // namespace DevicesEndToEndTests
