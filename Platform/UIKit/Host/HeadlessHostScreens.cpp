#include "Platform/UIKit/Host/HeadlessHostScreens.h"

#include <algorithm>

#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/QRCodeReader/QRCodeReaderViewController.h"

#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"

HeadlessHostScreens::HeadlessHostScreens(const Ref<UIWindow>& window) {
  if (window) visit(window->rootViewController(), false);
}

void HeadlessHostScreens::visit(const Ref<UIViewController>& controller, bool presented) {
  // The app's code may present a controller that is already below (the
  // root a full-screen presentation hid): each is listed once.
  if (!controller || std::ranges::find(seen_, controller.get()) != seen_.end()) return;
  seen_.push_back(controller.get());
  if (presented) topPresented_ = controller;
  if (auto alert = cast<UIAlertController>(controller)) {
    alerts_.push_back(std::move(alert));
  } else if (auto sheet = cast<UIActivityViewController>(controller)) {
    shareSheets_.push_back(std::move(sheet));
  } else if (auto composer = cast<MFMailComposeViewController>(controller)) {
    mailComposers_.push_back(std::move(composer));
  } else if (auto picker = cast<UIImagePickerController>(controller)) {
    imagePickers_.push_back(std::move(picker));
  } else if (auto scanner = cast<QRCodeReaderViewController>(controller)) {
    qrScanners_.push_back(std::move(scanner));
  } else {
    screens_.push_back(controller);
    if (auto navigation = cast<UINavigationController>(controller)) {
      for (const auto& child : navigation->viewControllers()) visit(child, false);
    } else if (auto tabs = cast<UITabBarController>(controller)) {
      visit(tabs->selectedViewController(), false);
    }
  }
  // A presentation covers its whole context, the root-most controller of a
  // container, whichever of its controllers presented it (all of them
  // answer it): it follows everything the context contains.
  if (!controller->parentViewController()) visit(controller->presentedViewController(), true);
}
