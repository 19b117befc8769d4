#include "WebKit/WKUIDelegate.h"

#include "Runtime/ObjCRuntime.h"

ObjCProtocol* WKUIDelegate::protocol() {
  static ObjCProtocol* const protocol = objc::protocol(protocolName);
  return protocol;
}
