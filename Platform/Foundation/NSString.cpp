#include "NSString.h"

bool NSString::isEqual(const NSObject* other) const {
  auto text = dynamic_cast<const NSString*>(other);
  return text && text->utf8_ == utf8_;
}
