#pragma once
// The share sheet: the items to share, presented like any other
// controller. The host shows it and finishes it (shared or cancelled).
#include <functional>
#include <string>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/UIKit/UIViewController.h"

class UIActivityViewController : public UIViewController {
  VX_OBJECT(UIActivityViewController, UIViewController)
 public:
  /// Called once the sheet is done: the chosen activity type (empty when
  /// cancelled), whether it completed, the items it returned and its error
  /// (either may be none).
  using CompletionWithItemsHandler =
      std::function<void(std::string activityType, bool completed, Ref<NSArray> returnedItems, Ref<NSError> error)>;

  /// The activity of saving the shared file (or text) to a file the user
  /// picks.
  static constexpr const char* ActivityTypeSaveToFiles = "UIActivityTypeSaveToFiles";

  UIActivityViewController() = default;
  /// Second phase: the items to share and the app's own activities (either
  /// may be none).
  void initWithActivityItems(Ref<NSArray> items, Ref<NSArray> applicationActivities);

  const Ref<NSArray>& activityItems() const { return activityItems_; }
  const Ref<NSArray>& applicationActivities() const { return applicationActivities_; }
  const CompletionWithItemsHandler& completionWithItemsHandler() const { return completionWithItemsHandler_; }
  void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) {
    completionWithItemsHandler_ = std::move(handler);
  }

  /// The initialiser, the items and the completion handler.
  static void declareRuntimeFace(objc::ClassDeclaration<UIActivityViewController>& d);

 private:
  Ref<NSArray> activityItems_, applicationActivities_;
  CompletionWithItemsHandler completionWithItemsHandler_;
};
