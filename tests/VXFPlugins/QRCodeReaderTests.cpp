// The QR code reader's delegate: one outcome per scanning screen, and what
// the blocks get.
#include <gtest/gtest.h>

#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReaderBlocksDelegate.h"

namespace QRCodeReaderTests {

namespace {

using Delegate = VPLQRCodeReaderBlocksDelegate;

// Two delegates are alive at once and each reaches its first outcome by a different path: the
// first through runtime messages, the second through direct C++ calls. The test shows that each
// delegate acts on only its first report.
TEST(QRCodeReaderDelegate, TheFirstOutcomeRunsItsBlockOnceAndDropsTheDelegate) {
  std::vector<std::string> heard;
  const size_t before = Delegate::createdDelegates().size();
  auto first = Delegate::create([&](std::string text) { heard.push_back("first " + text); },
                                [&] { heard.push_back("first cancelled"); });
  auto second = Delegate::create([&](std::string text) { heard.push_back("second " + text); },
                                 [&] { heard.push_back("second cancelled"); });
  // Each delegate stays in the created list until its first outcome, so the list grows by two
  // here.
  EXPECT_EQ(Delegate::createdDelegates().size(), before + 2);  // each its own blocks
  auto reader = QRCodeReaderViewController::readerWithBuilder({});
  auto result = std::make_shared<QRCodeReaderResult>("hello", QRCodeReader::MetadataObjectTypeQRCode);
  objc::send<void>(first, "reader:didScanResult:", reader, result);
  objc::send<void>(first, "reader:didScanResult:", reader, result);  // a later report
  objc::send<void>(first, "readerDidCancel:", reader);
  second->readerDidCancel(reader);
  second->readerDidScanResult(reader, result);
  // The first delegate heard only its first scan, and its later scan and cancel were dropped. The
  // second heard only its cancel, and the scan after it was dropped.
  EXPECT_EQ(heard, (std::vector<std::string>{"first hello", "second cancelled"}));
  // Both delegates have left the list, each after its one outcome.
  EXPECT_EQ(Delegate::createdDelegates().size(), before);
}

// A plain white 40 by 40 image holds no code, so both the static decoder and the reader's frame
// scan return false.
TEST(QRCodeReaderScreen, AFrameWithoutACodeReportsNothing) {
  auto reader = QRCodeReaderViewController::readerWithBuilder({{{QRCodeReader::MetadataObjectTypeQRCode}}});
  auto blank = UIImage::imageWithSize(CGSizeMake(40, 40), UIColor::colorWithRed(1, 1, 1, 1));
  EXPECT_FALSE(QRCodeReaderViewController::decodeQRCode(*blank));
  EXPECT_FALSE(reader->scanFrame(*blank));
}

}  // namespace

}  // namespace QRCodeReaderTests
