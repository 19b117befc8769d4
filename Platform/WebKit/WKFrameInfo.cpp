#include "WebKit/WKFrameInfo.h"

#include "Runtime/ClassDeclaration.h"

void WKFrameInfo::declareRuntimeFace(objc::ClassDeclaration<WKFrameInfo>& d) {
  d.method("isMainFrame", &WKFrameInfo::isMainFrame);
}
