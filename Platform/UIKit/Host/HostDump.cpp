/*
 * Captures what the app shows and has done as one Foundation dictionary, then writes it as JSON or
 * as a text dump with one item a line. snapshot walks the window's screens through
 * HeadlessHostScreens and adds process-wide records (opened URLs, notifications, sounds, haptics,
 * pasteboard, review requests). It then describes the view tree recursively through viewEntry.
 * Reads that call into the app's code run under a FirstFailure, so one failing answer leaves its
 * field out or at a default while the rest is still read. text reads nothing but the dictionary,
 * so it relies on the keys snapshot writes and prints most sections only when their key is
 * present.
 */
#include "Platform/UIKit/Host/HostDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/AudioToolbox/AudioServices.h"
#include "Platform/AuthenticationServices/ASAuthorizationController.h"
#include "Platform/Foundation/ISO8601DateText.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/PrintableText.h"
#include "Platform/Foundation/QuotedText.h"
#include "Platform/MapKit/MKMapView.h"
#include "Platform/MessageUI/MFMailComposeViewController.h"
#include "Platform/QRCodeReader/QRCodeReaderViewController.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/StoreKit/SKStoreReviewController.h"
#include "Platform/UIKit/Host/HeadlessHostMessages.h"
#include "Platform/UIKit/Host/HeadlessHostScreens.h"
#include "Platform/UIKit/ProgressOverlay.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UIFeedbackGenerator.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIPasteboard.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "Platform/WebKit/WKWebView.h"

namespace {

// Building the snapshot ------------------------------------------------------

using Dictionary = Ref<NSMutableDictionary>;

id number(double value) {
  // NaN and the infinities become null, as JSON has no form for them.
  if (!std::isfinite(value)) return NSNull::null();
  // Rounded to thousandths so layout noise stays out of the dump: 12.34567 becomes round(12345.67)
  // / 1000 = 12.346. A value such as -0.0004 rounds to -0.0, which compares equal to 0 and is
  // stored as 0.0.
  const double rounded = std::round(value * 1000) / 1000;
  return NSNumber::numberWithDouble(rounded == 0 ? 0.0 : rounded);  // no "-0.0"
}

id string(const std::string& text) { return NSString::stringWithUTF8String(text); }

void setText(const Dictionary& entry, std::string_view key, const std::optional<std::string>& text) {
  // An absent text leaves the key out rather than writing an empty string.
  if (text) entry->setObject(string(*text), key);
}

/// The model's display name and unique id (and its class, for views).
void setModel(const Dictionary& entry, const id& model, bool withClass) {
  if (!model) return;
  // Screens pass false: their own class already fills "class", and only view entries carry
  // "modelClass", which appendView uses to print " model …".
  if (withClass) entry->setObject(string(model->className()), "modelClass");
  setText(entry, "displayName", HeadlessHostMessages::text(model, "displayName"));
  setText(entry, "uniqueId", HeadlessHostMessages::text(model, "uniqueId"));
}

/// Text of an object for people: a string is its text, anything else its
/// description.
std::string textForm(const id& object) {
  // A null object gives an empty text, so callers can pass a missing key straight in.
  if (auto text = cast<NSString>(object)) return text->UTF8String();
  return object ? object->description() : "";
}

/// Whether the window shows the controller's view: loaded, in the window,
/// and neither it nor a view above it hidden.
bool isShown(UIViewController& controller, const UIWindow* window) {
  if (!window || !controller.isViewLoaded()) return false;
  // Climbs from the controller's view through its superviews. A hidden view on the way means not
  // shown, and reaching the window means shown. A chain that ends without meeting the window is a
  // detached view and is also reported as not shown.
  for (Ref<UIView> view = controller.view(); view; view = view->superview()) {
    if (view->isHidden()) return false;
    if (view.get() == window) return true;
  }
  return false;
}

Dictionary screenEntry(UIViewController& controller, const UIWindow* window) {
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(string(controller.className()), "class");
  setModel(entry, controller.modelObject(), false);
  if (!controller.title().empty()) entry->setObject(string(controller.title()), "title");
  // screens() also lists controllers whose view is not in the window, such as the lower ones of a
  // navigation stack, and "shown" tells these apart.
  entry->setObject(NSNumber::numberWithBool(isShown(controller, window)), "shown");
  return entry;
}

Dictionary alertEntry(const UIAlertController& alert) {
  auto entry = NSMutableDictionary::dictionary();
  if (!alert.title().empty()) entry->setObject(string(alert.title()), "title");
  if (!alert.message().empty()) entry->setObject(string(alert.message()), "message");
  auto actions = NSMutableArray::array();
  // "actions" is always written, as an empty list when the alert has no action, while an empty
  // title or message is left out.
  for (const auto& action : alert.actions()) actions->addObject(string(action->title()));
  entry->setObject(actions, "actions");
  return entry;
}

Dictionary shareSheetEntry(const UIActivityViewController& sheet) {
  auto items = NSMutableArray::array();
  // A sheet without items still gets an empty "items" list. Items that are not strings are shown
  // by their description.
  if (sheet.activityItems())
    for (const auto& item : *sheet.activityItems()) items->addObject(string(textForm(item)));
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(items, "items");
  return entry;
}

Ref<NSArray> textList(const MFMailComposeViewController::Recipients& texts) {
  auto list = NSMutableArray::array();
  // A null list and an empty one both give an empty array, so "to", "cc", "bcc" and "attachments"
  // are always present.
  if (texts)
    for (const auto& text : *texts) list->addObject(string(text));
  return list;
}

Dictionary mailComposerEntry(const MFMailComposeViewController& composer) {
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(textList(composer.toRecipients()), "to");
  entry->setObject(textList(composer.ccRecipients()), "cc");
  entry->setObject(textList(composer.bccRecipients()), "bcc");
  entry->setObject(string(composer.subject()), "subject");
  entry->setObject(string(composer.messageBody()), "body");
  entry->setObject(NSNumber::numberWithBool(composer.isHTML()), "isHTML");
  std::vector<std::string> names;
  // Attachments are listed by file name only; their data is not read.
  for (const auto& attachment : composer.attachments()) names.push_back(attachment.fileName);
  entry->setObject(textList(names), "attachments");
  return entry;
}

/// What plays and what sounded or vibrated last: "players" (while any is
/// alive: "url", "rate"), "systemSounds" and "haptics" ("last", "count";
/// once any fired).
void addDeviceOutput(NSMutableDictionary& snapshot) {
  // "players" is written only while some player is alive; without one, the key is absent and text
  // prints no Players section.
  if (auto live = AVPlayer::livePlayers(); !live.empty()) {
    auto players = NSMutableArray::array();
    for (const auto& player : live) {
      auto entry = NSMutableDictionary::dictionary();
      entry->setObject(string(player->url() ? player->url()->absoluteString() : ""), "url");
      entry->setObject(number(player->rate()), "rate");
      players->addObject(entry);
    }
    snapshot.setObject(players, "players");
  }
  // Written only once a system sound has played: the last sound's number and how many have played
  // in all.
  if (auto sound = AudioServices::lastPlayedSound()) {
    auto entry = NSMutableDictionary::dictionary();
    entry->setObject(NSNumber::numberWithInteger(*sound), "last");
    entry->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(AudioServices::playedSoundsCount())), "count");
    snapshot.setObject(entry, "systemSounds");
  }
  if (auto haptic = UIFeedbackGenerator::lastFeedback()) {
    auto entry = NSMutableDictionary::dictionary();
    entry->setObject(string(*haptic), "last");
    entry->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(UIFeedbackGenerator::feedbackCount())),
                     "count");
    snapshot.setObject(entry, "haptics");
  }
}

Dictionary notificationEntry(const UNNotificationRequest& request, std::optional<double> date) {
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(string(request.identifier()), "identifier");
  entry->setObject(string(request.content()->title()), "title");
  entry->setObject(string(request.content()->body()), "body");
  // A request without a date gets no "date" key. A present date is shifted by
  // NSDate::TimeIntervalSince1970OfReferenceDate before rounding.
  if (date) entry->setObject(number(*date + NSDate::TimeIntervalSince1970OfReferenceDate), "date");
  return entry;
}

/// The pending and delivered local notifications; none when there are none.
Dictionary notificationsEntry() {
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  auto pending = NSMutableArray::array();
  for (const auto& [request, date] : center->pendingRequests()) pending->addObject(notificationEntry(*request, date));
  auto delivered = NSMutableArray::array();
  for (const auto& notification : center->deliveredNotifications())
    delivered->addObject(notificationEntry(*notification->request(), notification->date()));
  // Returning null makes snapshot leave "notifications" out altogether, rather than writing two
  // empty lists.
  if (pending->empty() && delivered->empty()) return nullptr;
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(pending, "pending");
  entry->setObject(delivered, "delivered");
  return entry;
}

Ref<NSMutableArray> signInSheetsEntry() {
  auto sheets = NSMutableArray::array();
  for (const auto& sheet : ASAuthorizationController::presentedSheets()) {
    auto scopes = NSMutableArray::array();
    // The scopes of all of a sheet's requests go into one flat list, so each sheet is a single
    // entry.
    for (const auto& request : sheet->authorizationRequests())
      for (const auto& scope : request->requestedScopes()) scopes->addObject(string(scope));
    auto entry = NSMutableDictionary::dictionary();
    entry->setObject(scopes, "scopes");
    sheets->addObject(entry);
  }
  return sheets;
}

/// `count` dots.
Ref<NSString> dots(NSUInteger count) {
  // The bullet is three bytes in UTF-8, so size counts bytes: 5 dots need 15.
  static constexpr std::string_view dot = "\u2022";
  const size_t size = count * dot.size();
  std::string text;
  text.reserve(size);
  if (count) text = dot;
  // Doubled until long enough: a few long copies, not one append a dot.
  while (text.size() < size) text.append(text, 0, std::min(text.size(), size - text.size()));
  return NSString::stringWithUTF8String(std::move(text));
}

/// The text a view shows, or none when it answers no text: a secure entry
/// shows one dot per character (per UTF-16 code unit, as the text's length
/// counts them), never its text.
Ref<NSString> shownText(const id& view) {
  // Only views answering "text" have a shown text. A text that is not a string gives null, as cast
  // fails.
  if (!HeadlessHostMessages::responds(view, "text")) return nullptr;
  auto text = cast<NSString>(view->performSelector("text"));
  // A view that has no secure-entry setting shows its text as is.
  if (!text || !HeadlessHostMessages::responds(view, "isSecureTextEntry")) return text;
  auto secure = cast<NSNumber>(HeadlessHostMessages::send(view, "isSecureTextEntry"));
  if (!secure || !secure->boolValue()) return text;
  // Each code unit gives one dot, so a character outside the Basic Multilingual Plane, counted as
  // two units, shows as two dots.
  return dots(text->length());
}

/// The state shown by a control: the first of these messages it answers (a
/// switch "on" or "off", a date in ISO 8601); a text input's text as shown
/// (`shown`).
id valueOf(const id& view, const Ref<NSString>& shown) {
  // The first selector the view answers decides, even when its answer is null. The order therefore
  // settles which state a view answering several of these reports.
  for (const char* selector :
       {"isOn", "selectedSegmentIndex", "currentPage", "value", "progress", "date", "isRefreshing"}) {
    if (!HeadlessHostMessages::responds(view, selector)) continue;
    id value = view->performSelector(selector);
    // A switch's state is written as the text "on" or "off", not as a boolean.
    if (std::string_view(selector) == "isOn") return string(cast<NSNumber>(value)->boolValue() ? "on" : "off");
    if (auto date = cast<NSDate>(value)) return string(ISO8601DateText::format(*date));
    if (auto numeric = cast<NSNumber>(value))
      return numeric->isFloatingPoint() ? number(numeric->doubleValue()) : value;
    if (!value || cast<NSString>(value)) return value;
    // Any other object is written as its description.
    return string(value->description());
  }
  // Text inputs fall back to the text as shown, so a secure field's value is dots. When there is
  // no text the value is "", so these views always carry "value".
  if (cast<UITextField>(view) || cast<UITextView>(view) || cast<UISearchBar>(view))
    return shown ? id(shown) : string("");
  return nullptr;
}

/// What an image view, a web view or a map shows.
void addContentFields(const Dictionary& entry, const Ref<UIView>& view, FirstFailure& failure) {
  // The "image" key appears only when an image is set, and "source" only when the image view has a
  // non-empty source.
  if (auto imageView = cast<UIImageView>(view); imageView && imageView->image()) {
    auto image = NSMutableDictionary::dictionary();
    const CGSize size = imageView->image()->size();
    image->setObject(NSArray::arrayWithObjects({number(size.width), number(size.height)}), "size");
    if (!imageView->imageSource().empty()) image->setObject(string(imageView->imageSource()), "source");
    entry->setObject(image, "image");
  }
  if (auto webView = cast<WKWebView>(view)) {
    if (webView->URL()) entry->setObject(string(webView->URL()->absoluteString()), "url");
    // A missing or empty page title is left out, while "loading" is always written for a web view.
    if (webView->title() && !webView->title()->empty()) entry->setObject(string(*webView->title()), "title");
    entry->setObject(NSNumber::numberWithBool(webView->isLoading()), "loading");
  }
  if (auto map = cast<MKMapView>(view)) {
    // The region is written as [center latitude, center longitude, latitude span, longitude span].
    const MKCoordinateRegion& region = map->region();
    entry->setObject(NSArray::arrayWithObjects({number(region.center.latitude), number(region.center.longitude),
                                                number(region.span.latitudeDelta), number(region.span.longitudeDelta)}),
                     "region");
    // A title the app's code fails to give shows as none; the other
    // annotations and views are read all the same.
    const size_t annotations = map->annotations().size();
    auto titles = NSMutableArray::array();
    for (size_t i = 0; i < annotations; ++i) {
      std::optional<std::string> title;
      // A failing title read is recorded in `failure`, and its slot in the list becomes null. The
      // loop goes on to the next index.
      failure.run([&] {
        const FailureInjection::NativePlace place("a dump: a map annotation's title");
        title = map->annotationTitleAt(i);
      });
      titles->addObject(title ? id(string(*title)) : id(NSNull::null()));
    }
    entry->setObject(titles, "annotations");
    // How each annotation shows: "pin", "view" (with its image's size) or
    // the map's "standard" view, and whether a tap shows a callout.
    auto views = NSMutableArray::array();
    for (size_t i = 0; i < annotations; ++i) {
      auto shown = NSMutableDictionary::dictionary();
      Ref<MKAnnotationView> view = map->viewForAnnotationAt(i);
      // No annotation view means the map's standard one. A pin view is "pin", and any other view
      // is "view".
      shown->setObject(string(!view ? "standard" : cast<MKPinAnnotationView>(view) ? "pin" : "view"), "kind");
      // Without a view there is no callout, so false.
      shown->setObject(NSNumber::numberWithBool(view && view->canShowCallout()), "callout");
      if (view && view->image()) {
        const CGSize size = view->image()->size();
        shown->setObject(NSArray::arrayWithObjects({number(size.width), number(size.height)}), "image");
      }
      views->addObject(shown);
    }
    entry->setObject(views, "annotationViews");
  }
}

/// The row (or item) a list's visible cell shows, or none.
Ref<NSIndexPath> indexPathInList(const Ref<UIView>& view) {
  // Only a cell that is a direct subview of a table or collection view gets an index path; other
  // views, including a cell's own subviews, give null.
  if (auto table = cast<UITableView>(view->superview()))
    if (auto cell = cast<UITableViewCell>(view)) return table->indexPathForCell(cell);
  if (auto grid = cast<UICollectionView>(view->superview()))
    if (auto cell = cast<UICollectionViewCell>(view)) return grid->indexPathForCell(cell);
  return nullptr;
}

Dictionary viewEntry(const Ref<UIView>& view, FirstFailure& failure) {
  auto entry = NSMutableDictionary::dictionary();
  entry->setObject(string(view->className()), "class");
  setModel(entry, view->modelObject(), true);
  // Converting to a null view gives the frame in window coordinates, so frames of different depths
  // can be compared.
  const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
  entry->setObject(NSArray::arrayWithObjects({number(frame.origin.x), number(frame.origin.y), number(frame.size.width),
                                              number(frame.size.height)}),
                   "frame");
  entry->setObject(NSNumber::numberWithBool(view->isHidden()), "hidden");
  entry->setObject(number(view->alpha()), "alpha");
  // Read once and shared with valueOf, so a secure field's "text" and "value" both show dots.
  const Ref<NSString> shown = shownText(view);
  if (shown) entry->setObject(shown, "text");
  // A button's title is read through currentTitle.
  setText(entry, "title", HeadlessHostMessages::text(view, "currentTitle"));
  setText(entry, "placeholder", HeadlessHostMessages::text(view, "placeholder"));
  if (id value = valueOf(view, shown)) entry->setObject(value, "value");
  // A picker's state is read whole, an answer its app's code fails to give
  // taking its default; another state whose reading fails is left out. The
  // other views are read all the same.
  if (auto picker = cast<UIPickerView>(view)) entry->setObject(picker->hostDumpState(failure), "state");
  else if (HeadlessHostMessages::responds(view, "hostDumpState"))
    failure.run([&] {
      if (auto state = cast<NSDictionary>(view->performSelector("hostDumpState"))) entry->setObject(state, "state");
    });
  // Written only when the view holds at least one progress overlay.
  if (size_t overlays = ProgressOverlay::count(*view))
    entry->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(overlays)), "progressOverlay");
  Ref<UIImage> image;
  // A button reports its current image and an image view its image. An image view thus carries its
  // size both here and under "image".
  if (auto button = cast<UIButton>(view)) image = button->currentImage();
  else if (auto imageView = cast<UIImageView>(view)) image = imageView->image();
  if (image)
    entry->setObject(NSArray::arrayWithObjects({number(image->size().width), number(image->size().height)}),
                     "imageSize");
  if (auto scrollView = cast<UIScrollView>(view)) {
    const CGPoint offset = scrollView->contentOffset();
    const CGSize size = scrollView->contentSize();
    entry->setObject(NSArray::arrayWithObjects({number(offset.x), number(offset.y)}), "contentOffset");
    entry->setObject(NSArray::arrayWithObjects({number(size.width), number(size.height)}), "contentSize");
  }
  addContentFields(entry, view, failure);
  if (Ref<NSIndexPath> indexPath = indexPathInList(view))
    entry->setObject(NSArray::arrayWithObjects({NSNumber::numberWithInteger(indexPath->section()),
                                                NSNumber::numberWithInteger(indexPath->row())}),
                     "indexPath");
  if (!view->subviews().empty()) {
    // Copied so that sorting never reorders the view's own subviews.
    std::vector<Ref<UIView>> children(view->subviews().begin(), view->subviews().end());
    if (cast<UITableView>(view) || cast<UICollectionView>(view)) {
      // A list's rows or items in their order; its other subviews first.
      const auto rowOf = [](const Ref<UIView>& child) {
        Ref<NSIndexPath> path = indexPathInList(child);
        // A non-cell subview gets (-1, -1), which sorts before any cell whose section and row are
        // not negative.
        return path ? std::pair(path->section(), path->row()) : std::pair(NSInteger(-1), NSInteger(-1));
      };
      // The sort is stable, so non-cell subviews, and any cells that tie, keep their original
      // order. With cells at rows 0:2 and 0:0 and one other subview, the order becomes the other
      // subview, then 0:0, then 0:2.
      std::ranges::stable_sort(children, {}, rowOf);
    }
    auto subviews = NSMutableArray::array();
    for (const auto& subview : children) subviews->addObject(viewEntry(subview, failure));
    entry->setObject(subviews, "subviews");
  }
  return entry;
}

// Text form ------------------------------------------------------------------

std::string numberText(const NSNumber& value) {
  // Booleans are checked first so they print as true or false rather than 1 or 0.
  if (value.kind() == TypeCode::Bool) return value.boolValue() ? "true" : "false";
  // 32 bytes hold any result: to_chars writes a double in its shortest round-trip form, such as
  // 12.346, and a long long takes at most 20 characters.
  char buffer[32];
  auto end = value.isFloatingPoint() ? std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue()).ptr
                                     : std::to_chars(buffer, buffer + sizeof buffer, value.longLongValue()).ptr;
  return std::string(buffer, end);
}

/// A value on one line, as the text dump is one view a line: a list's
/// values apart by blanks ("imageSize 2 2", as a frame's), a dictionary as
/// JSON.
std::string valueText(const id& value) {
  // A frame [0, 20, 320, 44] prints as "0 20 320 44". Strings are quoted, and nested lists are
  // flattened into the same line.
  if (auto numeric = cast<NSNumber>(value)) return numberText(*numeric);
  if (auto text = cast<NSString>(value)) return quotedText(text->UTF8String());
  if (NSNull::isNull(value)) return "null";
  if (auto list = cast<NSArray>(value)) {
    std::string line;
    for (const auto& each : *list) line += (line.empty() ? "" : " ") + valueText(each);
    return line;
  }
  if (auto dictionary = cast<NSDictionary>(value)) return HostDump::json(dictionary);
  return textForm(value);
}

/// " key value" for each key present, with the value in its text form
/// (texts, which may be long, quoted where they go).
void appendFields(std::string& line, const NSDictionary& entry, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    id value = entry.objectForKey(key);
    // Missing keys are skipped, so each kind of entry can share one list of keys.
    if (!value) continue;
    line += ' ';
    line += key;
    line += ' ';
    if (auto text = cast<NSString>(value)) appendQuoted(line, text->UTF8String());
    else line += valueText(value);
  }
}

/// `Class "Display name" #uniqueId`, from the keys present.
std::string identity(const NSDictionary& entry, const char* classKey) {
  // A class Foo with display name Home and unique id 7 gives `Foo "Home" #7`. Only the display
  // name is quoted.
  std::string line;
  if (id cls = entry.objectForKey(classKey)) line += textForm(cls);
  if (id name = entry.objectForKey("displayName")) line += " " + quotedText(textForm(name));
  if (id uniqueId = entry.objectForKey("uniqueId")) line += " #" + textForm(uniqueId);
  return line;
}

Ref<NSArray> arrayFor(const NSDictionary& dictionary, std::string_view key) {
  return cast<NSArray>(dictionary.objectForKey(key));
}

void appendView(std::string& out, const NSDictionary& view, int depth) {
  // Written in place: a text may run to megabytes.
  out.append(2 * depth + 2, ' ');
  out += textForm(view.objectForKey("class"));
  // The frame prints as "(x y; w h)", and only when it has its four numbers.
  if (auto frame = arrayFor(view, "frame"); frame && frame->count() == 4)
    out += " (" + valueText(frame->objectAtIndex(0)) + " " + valueText(frame->objectAtIndex(1)) + "; " +
           valueText(frame->objectAtIndex(2)) + " " + valueText(frame->objectAtIndex(3)) + ")";
  if (view.objectForKey("modelClass")) out += " model " + identity(view, "modelClass");
  // hidden is printed only when true, and alpha only when it is not exactly 1, which keeps common
  // lines short.
  if (auto hidden = cast<NSNumber>(view.objectForKey("hidden")); hidden && hidden->boolValue()) out += " hidden";
  if (auto alpha = cast<NSNumber>(view.objectForKey("alpha")); alpha && alpha->doubleValue() != 1)
    out += " alpha " + numberText(*alpha);
  appendFields(out, view, {"text", "title", "placeholder", "value", "imageSize", "progressOverlay"});
  if (auto path = arrayFor(view, "indexPath"); path && path->count() == 2)
    out += " row " + valueText(path->objectAtIndex(0)) + ":" + valueText(path->objectAtIndex(1));
  if (auto offset = arrayFor(view, "contentOffset"); offset && offset->count() == 2)
    out += " offset " + valueText(offset->objectAtIndex(0)) + " " + valueText(offset->objectAtIndex(1));
  if (auto state = cast<NSDictionary>(view.objectForKey("state"))) out += " state " + HostDump::json(state);
  out += '\n';
  if (auto subviews = arrayFor(view, "subviews"))
    for (const auto& subview : *subviews) appendView(out, static_cast<const NSDictionary&>(*subview), depth + 1);
}

}  // namespace

Ref<NSDictionary> HostDump::snapshot(const Ref<UIWindow>& window) {
  FirstFailure failure;
  // The two-argument form gathers failures into `failure` and goes on, so rethrow is reached only
  // after every part of the snapshot has been read.
  Ref<NSDictionary> snapshot = HostDump::snapshot(window, failure);
  failure.rethrow();
  return snapshot;
}

Ref<NSDictionary> HostDump::snapshot(const Ref<UIWindow>& window, FirstFailure& failure) {
  // Built once, so every list below comes from the same walk of the controllers.
  const HeadlessHostScreens chain(window);
  auto screens = NSMutableArray::array();
  for (const auto& screen : chain.screens()) screens->addObject(screenEntry(*screen, window.get()));
  auto alerts = NSMutableArray::array();
  for (const auto& alert : chain.alerts()) alerts->addObject(alertEntry(*alert));
  auto shareSheets = NSMutableArray::array();
  for (const auto& sheet : chain.shareSheets()) shareSheets->addObject(shareSheetEntry(*sheet));

  auto snapshot = NSMutableDictionary::dictionary();
  // "screens", "alerts", "shareSheets" and "openedURLs" are always written, possibly empty. The
  // sections after them are written only when they hold something.
  snapshot->setObject(screens, "screens");
  snapshot->setObject(alerts, "alerts");
  snapshot->setObject(shareSheets, "shareSheets");
  auto openedURLs = NSMutableArray::array();
  for (const auto& url : UIApplication::sharedApplication()->openedURLs())
    openedURLs->addObject(string(url->absoluteString()));
  snapshot->setObject(openedURLs, "openedURLs");
  if (auto notifications = notificationsEntry()) snapshot->setObject(notifications, "notifications");
  if (!chain.mailComposers().empty()) {
    auto composers = NSMutableArray::array();
    for (const auto& composer : chain.mailComposers()) composers->addObject(mailComposerEntry(*composer));
    snapshot->setObject(composers, "mailComposers");
  }
  if (!chain.imagePickers().empty()) {
    auto pickers = NSMutableArray::array();
    for (const auto& picker : chain.imagePickers()) {
      auto entry = NSMutableDictionary::dictionary();
      entry->setObject(
          string(picker->sourceType() == UIImagePickerControllerSourceTypeCamera ? "camera" : "photoLibrary"),
          "source");
      entry->setObject(NSNumber::numberWithBool(picker->allowsEditing()), "allowsEditing");
      pickers->addObject(entry);
    }
    snapshot->setObject(pickers, "imagePickers");
  }
  if (!chain.qrScanners().empty()) {
    auto scanners = NSMutableArray::array();
    for (const auto& scanner : chain.qrScanners()) {
      const auto& builder = scanner->builder();
      auto entry = NSMutableDictionary::dictionary();
      auto types = NSMutableArray::array();
      for (const auto& type : builder.reader.metadataObjectTypes) types->addObject(string(type));
      entry->setObject(types, "codeTypes");
      // Any position other than the front is reported as "back".
      entry->setObject(string(builder.reader.captureDevicePosition == AVCaptureDevicePositionFront ? "front" : "back"),
                       "camera");
      entry->setObject(NSNumber::numberWithBool(builder.showTorchButton), "torchButton");
      scanners->addObject(entry);
    }
    snapshot->setObject(scanners, "qrScanners");
  }
  addDeviceOutput(*snapshot);
  if (auto sheets = signInSheetsEntry(); !sheets->empty()) snapshot->setObject(sheets, "signInSheets");
  auto pasteboard = NSMutableDictionary::dictionary();
  const auto& general = *UIPasteboard::generalPasteboard();
  if (general.string()) pasteboard->setObject(string(*general.string()), "string");
  if (const auto& image = general.image()) {
    const CGSize size = image->size();
    pasteboard->setObject(NSArray::arrayWithObjects({number(size.width), number(size.height)}), "image");
  }
  // The pasteboard entry is written only when it holds a string or an image.
  if (pasteboard->count()) snapshot->setObject(pasteboard, "pasteboard");
  // Written only when at least one review has been requested.
  if (int requests = SKStoreReviewController::requestCount())
    snapshot->setObject(NSNumber::numberWithInt(requests), "reviewRequests");
  // The view tree comes last and needs a window; without one, text prints "(no key window)".
  if (window) snapshot->setObject(viewEntry(window, failure), "views");
  return snapshot;
}

std::string HostDump::json(const Ref<NSDictionary>& snapshot) {
  Ref<NSError> error;
  auto text = NSJSONSerialization::dataWithJSONObject(snapshot, 0, &error);
  // A snapshot that cannot be serialized throws with the error's description, or with no detail
  // when no error was given.
  if (!text) throw std::runtime_error("the dump cannot be written as JSON: " + (error ? error->description() : ""));
  return std::move(*text);
}

std::string HostDump::text(const Ref<NSDictionary>& snapshot) {
  std::string out;
  // The sections come in a fixed order. A section is skipped when its key is missing or its list
  // is empty.
  if (auto screens = arrayFor(*snapshot, "screens"); screens && !screens->empty()) {
    out += "Screens:\n";
    for (const auto& screen : *screens) {
      const auto& entry = static_cast<const NSDictionary&>(*screen);
      std::string line = "  " + identity(entry, "class");
      appendFields(line, entry, {"title"});
      out += line + "\n";
    }
  }
  if (auto alerts = arrayFor(*snapshot, "alerts"); alerts && !alerts->empty()) {
    out += "Alerts:\n";
    for (const auto& alert : *alerts) {
      const auto& entry = static_cast<const NSDictionary&>(*alert);
      // One space here plus the one appendFields puts before each key gives the two-space indent
      // of the other lines, as in `  title "Delete?" message "…" [Delete] [Cancel]`.
      std::string line = " ";
      appendFields(line, entry, {"title", "message"});
      if (auto actions = arrayFor(entry, "actions"))
        for (const auto& action : *actions) line += " [" + textForm(action) + "]";
      out += line + "\n";
    }
  }
  if (auto sheets = arrayFor(*snapshot, "shareSheets"); sheets && !sheets->empty()) {
    out += "Share sheets:\n";
    for (const auto& sheet : *sheets) {
      std::string line = "  items";
      if (auto items = arrayFor(static_cast<const NSDictionary&>(*sheet), "items"))
        for (const auto& item : *items) line += " " + valueText(item);
      out += line + "\n";
    }
  }
  // The system screens shown and the players: a title, then one line an
  // entry with its fields and lists.
  struct Listed {
    const char* key;
    const char* title;
    // fields are printed as key and value. lists are printed as the key followed by each value,
    // and only when not empty, for example `  subject "Hi" to "a" "b" attachments "x.pdf"`.
    std::initializer_list<const char*> fields;
    std::initializer_list<const char*> lists;
  };
  for (const Listed& listed :
       {Listed{"mailComposers", "Mail composers", {"subject"}, {"to", "cc", "bcc", "attachments"}},
        Listed{"imagePickers", "Image pickers", {"source", "allowsEditing"}, {}},
        Listed{"qrScanners", "QR scanners", {"camera", "torchButton"}, {}},
        Listed{"players", "Players", {"url", "rate"}, {}}}) {
    auto entries = arrayFor(*snapshot, listed.key);
    // Only a missing key skips a section here. snapshot writes these keys only when they have
    // entries, so an empty list does not occur.
    if (!entries) continue;
    out += std::string(listed.title) + ":\n";
    for (const auto& item : *entries) {
      const auto& entry = static_cast<const NSDictionary&>(*item);
      std::string line = " ";
      appendFields(line, entry, listed.fields);
      for (const char* list : listed.lists)
        if (auto values = arrayFor(entry, list); values && !values->empty()) {
          (line += ' ') += list;
          for (const auto& value : *values) (line += ' ') += valueText(value);
        }
      out += line + "\n";
    }
  }
  for (const auto& [key, title] : {std::pair{"systemSounds", "System sounds"}, std::pair{"haptics", "Haptics"}})
    if (auto entry = cast<NSDictionary>(snapshot->objectForKey(key))) {
      // Printed on a single line, for example "System sounds: last 5 count 2".
      std::string line = std::string(title) + ":";
      appendFields(line, *entry, {"last", "count"});
      out += line + "\n";
    }
  if (auto urls = arrayFor(*snapshot, "openedURLs"); urls && !urls->empty()) {
    out += "Opened URLs:\n";
    // URLs are printed as they are, not quoted.
    for (const auto& url : *urls) out += "  " + textForm(url) + "\n";
  }
  if (auto notifications = cast<NSDictionary>(snapshot->objectForKey("notifications"))) {
    for (const char* list : {"pending", "delivered"}) {
      auto entries = arrayFor(*notifications, list);
      if (!entries || entries->empty()) continue;
      out += std::string("Notifications ") + list + ":\n";
      for (const auto& notification : *entries) {
        std::string line = " ";
        appendFields(line, static_cast<const NSDictionary&>(*notification), {"identifier", "title", "body", "date"});
        out += line + "\n";
      }
    }
  }
  if (auto sheets = arrayFor(*snapshot, "signInSheets"); sheets && !sheets->empty()) {
    out += "Sign-in sheets:\n";
    for (const auto& sheet : *sheets) {
      std::string line = "  scopes";
      if (auto scopes = arrayFor(static_cast<const NSDictionary&>(*sheet), "scopes"))
        for (const auto& scope : *scopes) line += " " + valueText(scope);
      out += line + "\n";
    }
  }
  if (auto pasteboard = cast<NSDictionary>(snapshot->objectForKey("pasteboard"))) {
    std::string line = "Pasteboard:";
    appendFields(line, *pasteboard, {"string"});
    if (auto image = arrayFor(*pasteboard, "image"); image && image->count() == 2)
      line += " image " + valueText(image->objectAtIndex(0)) + "x" + valueText(image->objectAtIndex(1));
    out += line + "\n";
  }
  if (auto requests = cast<NSNumber>(snapshot->objectForKey("reviewRequests")))
    out += "Review requests: " + valueText(requests) + "\n";
  // The "Views:" heading is always printed, even when there is no view tree.
  out += "Views:\n";
  if (auto views = cast<NSDictionary>(snapshot->objectForKey("views"))) appendView(out, *views, 0);
  else out += "  (no key window)\n";
  // The app's texts (a contact's name, a title) may hold control
  // characters: shown escaped, as the JSON form shows them.
  return PrintableText::escaped(std::move(out), PrintableText::LineFeeds::kept);
}
