#pragma once
// What the host's `dump` command prints: the screens of a window, its
// presented alerts and share sheets, and its view tree.
//
// The snapshot is one dictionary, in a fixed key order:
//   "screens": [{"class", "displayName", "uniqueId", "title"}], root first
//              and the screen on top, the one the window shows, last (see
//              HeadlessHostScreens.h)
//   "alerts": [{"title", "message", "actions": [titles]}]
//   "shareSheets": [{"items": [text of each item]}]
//   "openedURLs": [text of each URL the app asked to open]
//   "notifications": {"pending": [{"identifier", "title", "body", "date"}],
//                     "delivered": [...]} (dates in seconds since 1970;
//                     a pending request that never falls due has none;
//                     left out while there are none)
//   "signInSheets": [{"scopes": [texts]}], first shown first (left out
//                   while none waits)
//   "pasteboard": {"string", "image": [width, height]}: what was copied,
//   left out while nothing was
//   "reviewRequests": how often the app asked for the rating prompt, left
//   out while it did not
//   "views": {"class", "modelClass", "displayName", "uniqueId",
//             "frame": [x, y, width, height] in window coordinates,
//             "hidden", "alpha", "text", "title", "placeholder", "value",
//             "progressOverlay": the number of progress overlays shown over
//             the view (left out while none is),
//             "contentOffset": [x, y], "contentSize": [width, height]
//             (scroll views), "state" (what a view that plays something
//             answers to hostDumpState: an animation's frame, a player's
//             video; a picker's selected rows and their titles, a count
//             or title the app's code fails to give taking its default),
//             "indexPath": [section, row] (a table's
//             cells), "image": {"size": [width, height], "source"} (an
//             image view's image and where it came from), "url", "title"
//             and "loading" (a web view's page), "region": [centre
//             latitude, centre longitude, latitude span, longitude span]
//             and "annotations": [titles, null when untitled or when the
//             app's code fails to give one] (a map),
//             "subviews": [...]}
// Keys without a value are left out (no model, an empty title, no
// subviews, a view that does not answer "text"). Screens and views read
// "displayName" and "uniqueId" from their model object; "modelClass" is the
// model's runtime class. A view's "text", "placeholder" and "value" come
// from the messages of those names ("value" from the first answered of
// isOn (as "on" or "off"), selectedSegmentIndex, currentPage, value,
// progress, date (in ISO 8601), isRefreshing; a text input's value is its
// text) and its "title" from currentTitle. A secure text entry never shows
// its text: one dot stands for each character. Numbers are rounded to
// three decimals.
#include <string>

#include "Platform/Runtime/Ref.h"

class FirstFailure;
class NSDictionary;
class UIWindow;

class HostDump {
 public:
  /// The state of `window` (none: no screens, alerts or views).
  static Ref<NSDictionary> snapshot(const Ref<UIWindow>& window);
  /// The same, made whole when the app's code fails while a view's state or
  /// a map annotation's title is read: a picker's count or title, or the
  /// annotation's title, takes its default (none); another view's state is
  /// left out. The first failure is kept in `failure`.
  static Ref<NSDictionary> snapshot(const Ref<UIWindow>& window, FirstFailure& failure);
  /// The snapshot as compact JSON on one line.
  static std::string json(const Ref<NSDictionary>& snapshot);
  /// The snapshot as indented text for people, control characters of its
  /// texts escaped (PrintableText).
  static std::string text(const Ref<NSDictionary>& snapshot);
};
