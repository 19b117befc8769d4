/*
 * Keeps a static list of views with their overlay counts. Show adds one and hide takes one,
 * dropping the view's entry at zero. Every lookup first drops the entries of views that are gone.
 */
#include "Platform/UIKit/ProgressOverlay.h"

#include <algorithm>
#include <vector>

#include "Platform/UIKit/UIView.h"

namespace {

struct Shown {
  WeakRef<UIView> view;
  // Entries are matched by this address; expired entries are dropped before any match, so a new
  // view at a reused address starts fresh.
  const UIView* address;
  size_t count;
};

// The views with overlays; entries of views that are gone are dropped as
// the list is walked.
std::vector<Shown>& shownOverlays() {
  static std::vector<Shown> shown;
  std::erase_if(shown, [](const Shown& entry) { return entry.view.expired(); });
  return shown;
}

Shown* entryOf(const UIView& view) {
  auto& shown = shownOverlays();
  auto it = std::find_if(shown.begin(), shown.end(), [&](const Shown& entry) { return entry.address == &view; });
  return it == shown.end() ? nullptr : &*it;
}

}  // namespace

void ProgressOverlay::show(const Ref<UIView>& view, bool) {
  if (!view) return;
  if (Shown* entry = entryOf(*view)) ++entry->count;
  else shownOverlays().push_back({view, view.get(), 1});
}

void ProgressOverlay::hide(const Ref<UIView>& view, bool) {
  if (!view) return;
  Shown* entry = entryOf(*view);
  // With no entry, nothing happens, so the count never drops below zero.
  if (entry && --entry->count == 0)
    std::erase_if(shownOverlays(), [&](const Shown& other) { return other.address == view.get(); });
}

size_t ProgressOverlay::count(const UIView& view) {
  const Shown* entry = entryOf(view);
  return entry ? entry->count : 0;
}
