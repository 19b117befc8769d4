/*
 * Registers isMainFrame as the frame info's runtime message.
 */
#include "Platform/WebKit/WKFrameInfo.h"

#include "Platform/Runtime/ClassDeclaration.h"

void WKFrameInfo::declareRuntimeFace(objc::ClassDeclaration<WKFrameInfo>& d) {
  d.method("isMainFrame", &WKFrameInfo::isMainFrame);
}
