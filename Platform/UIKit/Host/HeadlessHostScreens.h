#pragma once
// The screens a window shows, from its root controller to the top: the
// stack of each navigation controller, the selected tab of each tab bar
// controller, and the controllers presented over them in turn. A
// presentation covers its whole context (the root-most controller of a
// container), so it comes after everything that context contains, whichever
// of its controllers presented it: the last screen is the one the window
// shows on top, the top of a navigation stack, a selected tab or the screen
// presented last. Presented alerts, share sheets, mail composers, image
// pickers and QR scanners are gathered apart.
#include <vector>

#include "Platform/Runtime/Ref.h"

class MFMailComposeViewController;
class QRCodeReaderViewController;
class UIActivityViewController;
class UIAlertController;
class UIImagePickerController;
class UIViewController;
class UIWindow;

class HeadlessHostScreens {
 public:
  explicit HeadlessHostScreens(const Ref<UIWindow>& window);

  /// Root first; containers before what they contain, a presentation
  /// context and all it contains before what it presents; the top last.
  const std::vector<Ref<UIViewController>>& screens() const { return screens_; }
  const std::vector<Ref<UIAlertController>>& alerts() const { return alerts_; }
  const std::vector<Ref<UIActivityViewController>>& shareSheets() const { return shareSheets_; }
  const std::vector<Ref<MFMailComposeViewController>>& mailComposers() const { return mailComposers_; }
  const std::vector<Ref<UIImagePickerController>>& imagePickers() const { return imagePickers_; }
  const std::vector<Ref<QRCodeReaderViewController>>& qrScanners() const { return qrScanners_; }
  /// The last screen: the one the user sees on top (alerts aside); none
  /// without a window or root controller.
  Ref<UIViewController> topScreen() const { return screens_.empty() ? nullptr : screens_.back(); }
  /// The controller presented last, which takes the user's input: an alert,
  /// a share sheet or a screen; none when nothing is presented.
  const Ref<UIViewController>& topPresented() const { return topPresented_; }

 private:
  void visit(const Ref<UIViewController>& controller, bool presented);

  std::vector<Ref<UIViewController>> screens_;
  std::vector<Ref<UIAlertController>> alerts_;
  std::vector<Ref<UIActivityViewController>> shareSheets_;
  std::vector<Ref<MFMailComposeViewController>> mailComposers_;
  std::vector<Ref<UIImagePickerController>> imagePickers_;
  std::vector<Ref<QRCodeReaderViewController>> qrScanners_;
  Ref<UIViewController> topPresented_;
  std::vector<const UIViewController*> seen_;
};
