/*
 * Looks up the UI delegate's runtime protocol by name, once.
 */
#include "Platform/WebKit/WKUIDelegate.h"

#include "Platform/Runtime/ObjCRuntime.h"

ObjCProtocol* WKUIDelegate::protocol() {
  static ObjCProtocol* const protocol = objc::protocol(protocolName);
  return protocol;
}
