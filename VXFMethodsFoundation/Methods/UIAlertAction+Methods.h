#pragma once
// Alert buttons for user functions: a default, cancel or destructive
// button whose tap runs a block of the app with the button tapped. The
// button keeps the block for as long as it lives.
#include <functional>
#include <string>

#include "Platform/UIKit/UIAlertAction.h"

template <class T> class VXClassDeclaration;

struct UIAlertActionVXFMethodsFoundation {
  using HandlerBlock = std::function<void(Ref<UIAlertAction> alertAction)>;

  static Ref<UIAlertAction> classInitDefaultStyle(std::string title, HandlerBlock handler);
  static Ref<UIAlertAction> classInitCancelStyle(std::string title, HandlerBlock handler);
  static Ref<UIAlertAction> classInitDestructiveStyle(std::string title, HandlerBlock handler);

  /// A new button of that style whose tap calls the block, if any.
  static Ref<UIAlertAction> action(std::string title, UIAlertActionStyle style, HandlerBlock handler);

  /// The described methods, each naming UIAlertAction whichever class
  /// is asked.
  static void declareRuntimeFace(VXClassDeclaration<UIAlertAction>& d);
};
