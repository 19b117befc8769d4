#pragma once
// The web view's user-interface delegate protocol ("WKUIDelegate"): the
// object a page's JavaScript alert and confirm panels are sent to. Its
// members are runtime messages; a delegate answers those it implements.
#include <string_view>

class ObjCProtocol;

class WKUIDelegate {
 public:
  static constexpr std::string_view protocolName = "WKUIDelegate";
  /// Arguments: the web view, the message text, the requesting frame
  /// (WKFrameInfo) and a completion block taking nothing.
  static constexpr std::string_view runJavaScriptAlertPanelSelector =
      "webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:";
  /// The same, with a completion block taking a boolean: true for OK.
  static constexpr std::string_view runJavaScriptConfirmPanelSelector =
      "webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:";

  /// The runtime protocol.
  static ObjCProtocol* protocol();
};
