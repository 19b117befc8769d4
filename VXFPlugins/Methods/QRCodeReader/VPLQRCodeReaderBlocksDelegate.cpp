/*
 * Routes a scanning screen's outcome to app blocks. create stores both blocks and adds the
 * delegate to a static list that owns it. The first scan or cancel calls finish, which marks the
 * delegate finished, dismisses the reader and removes it from the list; the matching block runs
 * only after that. A later report finds finished_ already set and runs nothing.
 */
#include "VXFPlugins/Methods/QRCodeReader/VPLQRCodeReaderBlocksDelegate.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"

using Delegate = VPLQRCodeReaderBlocksDelegate;

std::vector<Ref<Delegate>>& Delegate::listed() {
  static std::vector<Ref<Delegate>> delegates;
  return delegates;
}

const std::vector<Ref<Delegate>>& Delegate::createdDelegates() { return listed(); }

Ref<Delegate> Delegate::create(SuccessBlock successBlock, CancelBlock cancelBlock) {
  auto delegate = std::make_shared<Delegate>();
  delegate->successBlock_ = std::move(successBlock);
  delegate->cancelBlock_ = std::move(cancelBlock);
  listed().push_back(delegate);
  return delegate;
}

bool Delegate::finish(const Ref<QRCodeReaderViewController>& reader) {
  // The guard makes finish one-shot, so a scan and a cancel arriving together still run at most
  // one block.
  if (finished_) return false;
  finished_ = true;
  if (reader) reader->dismissViewControllerAnimated(true, nullptr);
  auto& delegates = listed();
  // The list is searched by raw pointer because only this is at hand here, not the owning shared
  // pointer; a delegate already removed is simply not found.
  if (auto it = std::ranges::find(delegates, this, &Ref<Delegate>::get); it != delegates.end()) delegates.erase(it);
  return true;
}

void Delegate::readerDidScanResult(const Ref<QRCodeReaderViewController>& reader,
                                   const Ref<QRCodeReaderResult>& result) {
  auto keep = selfAs<Delegate>();  // unlisting must not end this call
  // A null result gives the success block an empty string.
  if (finish(reader) && successBlock_) successBlock_(result ? result->value() : std::string());
}

void Delegate::readerDidCancel(const Ref<QRCodeReaderViewController>& reader) {
  auto keep = selfAs<Delegate>();
  if (finish(reader) && cancelBlock_) cancelBlock_();
}

void Delegate::declareRuntimeFace(objc::ClassDeclaration<Delegate>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.adopts("QRCodeReaderDelegate");
  d.method("reader:didScanResult:", &Delegate::readerDidScanResult);
  d.method("readerDidCancel:", &Delegate::readerDidCancel);
}
