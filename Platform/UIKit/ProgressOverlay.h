#pragma once
// The stand-in of the platform's progress overlay: a spinner shown over a
// view while work runs. Overlays are counted per view, since runs that
// overlap each show one and each hides one; the host's dump shows a view's
// count as "progressOverlay". Nothing is drawn, and animation is only
// accepted. Main thread only.
#include <cstddef>

#include "Platform/Runtime/ObjCClass.h"

class UIView;

/// A runtime class (its operations are class methods), so that catalogues
/// can extend it by name.
class ProgressOverlay : public NSObject {
  VX_OBJECT(ProgressOverlay, NSObject)
 public:
  /// Shows one more overlay over `view`.
  static void show(const Ref<UIView>& view, bool animated);
  /// Hides one overlay of `view`; none shown hides nothing.
  static void hide(const Ref<UIView>& view, bool animated);
  /// How many overlays `view` shows.
  static size_t count(const UIView& view);
};
