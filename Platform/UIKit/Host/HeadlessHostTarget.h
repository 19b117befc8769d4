#pragma once
// Finds the view a script names, as a user finds it on screen.
//
// A target is the unique id or the display name of the model object that
// owns a view (UIView::modelObject; the model answers `uniqueId` and
// `displayName`). Unique ids are tried first; among the views that match,
// the first visible one in depth-first order (a view before its subviews,
// subviews back to front) is taken.
#include <string_view>

#include "Platform/Runtime/Ref.h"

class UIView;

class HeadlessHostTarget {
 public:
  /// The view named `name` in the tree under `root`. When no view matches,
  /// or only hidden ones do, throws std::runtime_error saying so.
  static Ref<UIView> find(const Ref<UIView>& root, std::string_view name);
  /// Whether the user can see the view: it and every ancestor are shown and
  /// have an alpha of at least 0.01 (below that, touches pass through).
  static bool isVisible(const UIView& view);
};
