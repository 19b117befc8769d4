#pragma once
// One button of an alert or action sheet.
#include <functional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIKitEnums.h"

class UIAlertAction : public NSObject {
  VX_OBJECT(UIAlertAction, NSObject)
 public:
  using Handler = std::function<void(const Ref<UIAlertAction>& action)>;

  UIAlertAction() = default;
  /// A new action; the handler may be none.
  static Ref<UIAlertAction> actionWithTitle(std::string title, UIAlertActionStyle style, Handler handler);

  const std::string& title() const { return title_; }
  UIAlertActionStyle style() const { return style_; }
  /// Run by whoever taps the button, after the alert is dismissed.
  const Handler& handler() const { return handler_; }
  /// True by default.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  /// The factory, the title, the style and the enabled state.
  static void declareRuntimeFace(objc::ClassDeclaration<UIAlertAction>& d);

 private:
  std::string title_;
  UIAlertActionStyle style_ = UIAlertActionStyleDefault;
  Handler handler_;
  bool enabled_ = true;
};
