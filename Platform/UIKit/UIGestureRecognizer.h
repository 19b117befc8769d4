#pragma once
// A recogniser of one kind of touch on a view. Nothing is recognised
// headless: a recogniser only marks that its view takes such touches, and
// the host's gestures ask whether it is still there.
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class UIGestureRecognizer : public NSObject {
  VX_OBJECT(UIGestureRecognizer, NSObject)
};

/// The recognisers of one view, for the views that carry them.
class UIGestureRecognizers {
 public:
  const std::vector<Ref<UIGestureRecognizer>>& all() const { return recognizers_; }
  void add(const Ref<UIGestureRecognizer>& recognizer) { recognizers_.push_back(recognizer); }
  /// Removes that very recogniser; one that is not there changes nothing.
  void remove(const Ref<UIGestureRecognizer>& recognizer) { std::erase(recognizers_, recognizer); }

 private:
  std::vector<Ref<UIGestureRecognizer>> recognizers_;
};
