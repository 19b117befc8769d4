/*
 * Builds debug text and leaves out the object and userInfo parts when they are none.
 */
#include "Platform/Foundation/NSNotification.h"

#include "Platform/Foundation/NSDictionary.h"

std::string NSNotification::description() const {
  std::string text = "NSNotification {name = " + name_;
  if (object_) text += "; object = " + object_->description();
  if (userInfo_) text += "; userInfo = " + userInfo_->description();
  return text + "}";
}
