#pragma once
// A scanning screen's delegate that hands its outcome to two blocks of the
// app: the success block gets the code's text, the cancel block nothing;
// either way the screen is first asked to go. The class keeps each
// delegate it created alive (`createdDelegates`) until its first outcome;
// after that the delegate is dropped and later reports run nothing.
// Runtime: "VXFPlugins.VPLQRCodeReaderBlocksDelegate".
#include <functional>
#include <string>
#include <vector>

#include "Platform/QRCodeReader/QRCodeReaderViewController.h"

class VPLQRCodeReaderBlocksDelegate : public NSObject {
  VX_OBJECT_NAMED(VPLQRCodeReaderBlocksDelegate, NSObject, "VXFPlugins.VPLQRCodeReaderBlocksDelegate")
 public:
  using SuccessBlock = std::function<void(std::string text)>;
  using CancelBlock = std::function<void()>;

  VPLQRCodeReaderBlocksDelegate() = default;
  /// A new delegate, listed in `createdDelegates`.
  static Ref<VPLQRCodeReaderBlocksDelegate> create(SuccessBlock successBlock, CancelBlock cancelBlock);

  void readerDidScanResult(const Ref<QRCodeReaderViewController>& reader, const Ref<QRCodeReaderResult>& result);
  void readerDidCancel(const Ref<QRCodeReaderViewController>& reader);

  bool hasFinished() const { return finished_; }
  static const std::vector<Ref<VPLQRCodeReaderBlocksDelegate>>& createdDelegates();

  static void declareRuntimeFace(objc::ClassDeclaration<VPLQRCodeReaderBlocksDelegate>& d);

 private:
  static std::vector<Ref<VPLQRCodeReaderBlocksDelegate>>& listed();
  /// Dismisses the reader and unlists this delegate; false when it has
  /// already finished.
  bool finish(const Ref<QRCodeReaderViewController>& reader);

  SuccessBlock successBlock_;
  CancelBlock cancelBlock_;
  bool finished_ = false;
};
