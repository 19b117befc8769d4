/*
 * Turns a name from a script into a view: a depth-first walk gathers every view whose model object
 * answers a selector with exactly that name, and find returns the first of them that is visible,
 * trying unique ids before display names.
 */
#include "Platform/UIKit/Host/HeadlessHostTarget.h"

#include <stdexcept>
#include <string>

#include "Platform/UIKit/Host/HeadlessHostMessages.h"
#include "Platform/UIKit/UIView.h"

namespace {
// The views whose model answers `selector` with `name`, depth first.
void collect(const Ref<UIView>& view, std::string_view selector, std::string_view name,
             std::vector<Ref<UIView>>& matches) {
  // Views without a model object are skipped, but their subviews are still searched.
  if (auto model = view->modelObject(); model && HeadlessHostMessages::text(model, selector) == name)
    matches.push_back(view);
  for (const auto& subview : view->subviews()) collect(subview, selector, name, matches);
}
}  // namespace

Ref<UIView> HeadlessHostTarget::find(const Ref<UIView>& root, std::string_view name) {
  const std::string quoted = "'" + std::string(name) + "'";
  if (!root) throw std::runtime_error("no window is shown, so there is no " + quoted);
  // A match by unique id ends the search: if every such view is hidden, find throws "not visible"
  // and display names are not tried.
  for (const char* selector : {"uniqueId", "displayName"}) {
    std::vector<Ref<UIView>> matches;
    collect(root, selector, name, matches);
    if (matches.empty()) continue;
    for (const auto& view : matches)
      if (isVisible(*view)) return view;
    throw std::runtime_error(quoted + " is not visible");
  }
  throw std::runtime_error("no view is named " + quoted);
}

bool HeadlessHostTarget::isVisible(const UIView& view) {
  // Walks up to the root, so a view inside a hidden or near-transparent ancestor is not visible
  // either.
  for (const UIView* v = &view; v; v = v->superview().get())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return true;
}
