#pragma once
// The frame of a page that makes a request of the web view's delegate.
#include "Platform/Runtime/ObjCClass.h"

class WKFrameInfo : public NSObject {
  VX_OBJECT(WKFrameInfo, NSObject)
 public:
  WKFrameInfo() = default;
  explicit WKFrameInfo(bool mainFrame) : mainFrame_(mainFrame) {}

  bool isMainFrame() const { return mainFrame_; }

  /// "isMainFrame".
  static void declareRuntimeFace(objc::ClassDeclaration<WKFrameInfo>& d);

 private:
  bool mainFrame_ = true;
};
