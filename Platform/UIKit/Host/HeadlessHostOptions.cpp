/*
 * Turns the host's command-line arguments into a HeadlessHostOptions value and holds the text
 * printed for --help, part of which commandsText answers. parse walks the arguments once, left to
 * right, filling the fields of the options. The built-in names are matched before those
 * HeadlessHostExtensions knows, so an extension cannot take over a built-in option. Every fault
 * throws std::invalid_argument naming it, and then no options are answered: a missing or empty
 * value, a number that does not parse, a stray word or an unknown option. commandsText cuts the
 * command list out of helpText, so the two cannot drift apart.
 */
#include "Platform/UIKit/Host/HeadlessHostOptions.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "Platform/UIKit/HeadlessHostExtensions.h"

// A repeated option keeps the last value given: a second --script FILE replaces the first, and
// '--offline --network on' leaves the network on. Valued options take the argument after them and
// step `i` past it, so a value is never read again as an option.
HeadlessHostOptions HeadlessHostOptions::parse(std::span<const std::string> arguments) {
  HeadlessHostOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // The five options that take a path or a text share one branch: the chained conditional picks
    // the field to fill, and nullptr sends every other argument on to the cases below.
    std::optional<std::string>* valued = option == "--script"        ? &options.scriptPath
                                         : option == "--bundle"      ? &options.bundlePath
                                         : option == "--data-dir"    ? &options.dataDirectory
                                         : option == "--contacts"    ? &options.contactsPath
                                         : option == "--route-table" ? &options.routeTable
                                                                     : nullptr;
    if (valued) {
      // The value must exist and not be empty; any other next argument is taken as it stands, even
      // one starting with a dash, so '--script --help' reads the script from a file named --help
      // and sets no help flag.
      if (i + 1 == arguments.size() || arguments[i + 1].empty())
        throw std::invalid_argument("option " + option + " needs a value");
      *valued = arguments[++i];
    } else if (option == "--page-height") {
      // Unlike the path options, an empty next argument is not refused here: it reaches
      // from_chars, which fails on it, and the error quotes the empty value.
      if (i + 1 == arguments.size()) throw std::invalid_argument("option --page-height needs a value");
      const std::string& value = arguments[++i];
      double height = 0;
      // from_chars reads the same way in any locale and skips no leading blanks or '+'; `end`
      // shows how far it got, so with '12pt' it stops at 'p'.
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), height);
      // The whole value must be a finite number of at least 0: '12pt' stops short of the end,
      // '1e400' is out of range, 'inf' and 'nan' parse but are not finite, and '-5' is negative;
      // '0' and '12.5' pass.
      if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(height) || height < 0)
        throw std::invalid_argument("option --page-height needs a number of points, not '" + value + "'");
      options.pageHeight = height;
    } else if (option == "--virtual-clock") {
      // A switch takes no value, and the next argument is read as an option of its own.
      options.virtualClock = true;
    } else if (option == "--offline") {
      // --offline and '--network off' set the same field, so whichever of them comes last decides.
      options.network = false;
    } else if (option == "--network") {
      // Only the exact words on and off are taken: 'ON', '1' or the option as the last argument
      // all throw.
      if (i + 1 == arguments.size() || (arguments[i + 1] != "on" && arguments[i + 1] != "off"))
        throw std::invalid_argument("option --network needs on or off");
      // The word was checked above, so anything that is not 'on' here is 'off'.
      options.network = arguments[++i] == "on";
    } else if (option == "--help" || option == "-h") {
      // Parsing goes on after --help, so a bad argument later on still throws and no options are
      // answered.
      options.help = true;
    } else if (const auto* extension = HeadlessHostExtensions::switchOption(option)) {
      (*extension)();
    } else if (const auto* extension = HeadlessHostExtensions::option(option)) {
      // Extensions act during parsing, in argument order: a switch's handler runs as soon as it is
      // met, and a valued one gets the next argument under the same non-empty rule as the built-in
      // options, and that argument is consumed.
      if (i + 1 == arguments.size() || arguments[i + 1].empty())
        throw std::invalid_argument("option " + option + " needs a value");
      (*extension)(arguments[++i]);
    } else if (option.starts_with("-")) {
      // Anything left that starts with a dash, '-' alone included, is an unknown option. Anything
      // else is a word the host has no place for, as it takes no positional arguments.
      throw std::invalid_argument("unknown option '" + option + "'");
    } else {
      // The word quoted is the argument as given; this also catches a value given to an option
      // that takes none, as in '--virtual-clock yes'.
      throw std::invalid_argument("unexpected argument '" + option + "'");
    }
  }
  return options;
}

// Only the first line depends on `program`. The rest is one fixed text, which states the host's
// rules (budgets, targets, the dump's keys, exit statuses) and is not derived from the code that
// keeps them.
std::string HeadlessHostOptions::helpText(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [options]\n";
  // A raw string keeps the quotes and backslashes as typed. Its headings 'Commands' and 'Targets:'
  // are where commandsText cuts, so renaming either changes what commandsText answers.
  text += R"(
Runs the app headless and drives it from a script, one command a line.

Options:
  --script FILE             read the script from FILE (default: standard input;
                            either at most 64 MiB)
  --bundle DIR              the folder holding VXApplication.bundle (default:
                            the folder of the executable)
  --data-dir DIR            where the app keeps its documents, settings and
                            temporary files; made when missing (default:
                            $XDG_DATA_HOME/zendry, else ~/.local/share/zendry)
  --contacts PATH           the address book: a vCard file, or a folder of them
                            (default: contacts.vcf in the data folder, else the
                            sample address book of the bundle)
  --page-height N           web pages answer N points for their content height
                            (document.documentElement.scrollHeight); without
                            it they answer no height
  --virtual-clock           time stands still except in 'wait', which moves it
                            at once
  --network on|off          the network is reachable (on) or not (off),
                            whatever the machine's state; without it the app
                            follows the machine: reachable while an interface
                            other than loopback is up with a default route
  --offline                 the same as --network off: as in airplane mode,
                            HTTP(S) requests fail as offline, unsent
  --route-table FILE        read the machine's IPv4 routing table from FILE
                            (the format of /proc/net/route) instead of the
                            kernel's, and no IPv6 table: a file without a
                            default route tries the app on a machine without
                            a network; read once, at most 64 MiB
  --help, -h                print this text and exit

Commands (blank lines and lines starting with # are skipped):
  dump                      print the screens, alerts, share sheets, the URLs
                            the app asked to open, what it copied, its
                            rating prompt requests and the key window's
                            view tree as text
  dump --json               the same as one line of JSON
  tap TARGET                tap the control TARGET, or the control it lies in
  type TARGET TEXT          type TEXT at the end of the text input TARGET
                            (text field, text view, search bar), a key a
                            character: its delegate hears each key as a
                            change it may refuse
  paste TARGET TEXT         paste TEXT over the whole text of TARGET: one
                            change its delegate may refuse
  key TARGET KEY            press the keyboard's return, backspace or (a
                            text field's or search bar's) clear key in the
                            text input TARGET; a search bar's return key is
                            its search button
  search TARGET BUTTON      press the search, cancel, bookmark or results
                            button of the search bar TARGET (the last three
                            only while the bar shows them)
  select TARGET ROW [SECTION]
  select TARGET SECTION:ROW tap a row (an item) of the list or grid TARGET,
                            or of the one it lies in; SECTION defaults to 0.
                            On a picker, SECTION is the component and the
                            row is spun to. A list brings the row into view,
                            asks its delegate as a touch does and tells it
                            of the selection (did-select callbacks, "On
                            Select" actions)
  select TARGET VALUE       pick a value of the control TARGET as a person
                            does: a switch 'on' or 'off', a segment or a
                            page by its index from 0, a date in ISO 8601
                            (2026-12-13 or 2026-12-13T09:30:00Z), a circular
                            slider's value (held in its range); the
                            control's value-changed actions run
  scroll TARGET [X] Y       drag the scroll view (table, grid) TARGET, or the
                            one it lies in, until its content offset is X, Y
                            (X stays when left out; held within the
                            content); the delegate hears the drag in the
                            platform's order
  scroll TARGET top         tap the status bar over the scroll view TARGET
                            (or the one it lies in): it scrolls to its top
                            unless its delegate refuses
  refresh TARGET            pull the refresh control of the scroll view (or
                            table) TARGET down: it starts refreshing and its
                            actions run; a pull while it refreshes does
                            nothing
  alert BUTTON              press the button titled BUTTON of the alert on
                            top (the contacts permission: OK or "Don't Allow";
                            the notifications permission: Allow or "Don't
                            Allow");
                            on a share sheet, "Cancel" cancels and any other
                            answer is the activity picked
  share save PATH           on the share sheet on top, save its file (or its
                            text) to PATH, as the "save to files" activity
  share cancel              dismiss the share sheet on top
  pick FILE                 pick the image in FILE (PNG, JPEG, ...) on the
                            image picker on top
  cancel                    cancel the image picker or QR scanner on top
  scan FILE                 show the QR scanner on top the image in FILE as
                            its camera frame (the camera permission is
                            asked for when the scanner first shows:
                            'alert OK'); a frame without a QR code fails
  mail send                 send the mail composer on top: the message is
                            written as an .eml file to Mail/Sent in the
                            data folder
  mail cancel               cancel the mail composer on top
  signin OK                 sign in with the machine's account on the sign-in
                            sheet shown last
  signin cancel             close the sign-in sheet shown last without signing
                            in
  help                      list the commands
  tab INDEX                 tap the tab at INDEX (from 0) of the tab bar shown
  shake                     shake the device (told to the top screen)
  network off               make the network unreachable, as airplane mode
                            does: HTTP(S) requests fail as offline, unsent
  network on                make the network reachable
  network auto              follow the machine's network state again
  wait SECONDS              let time pass while the app runs; local
                            notifications that fall due meanwhile are
                            delivered
  quit                      end the app
After every command the main queue runs until it is idle and the work handed
to worker threads (the contacts fetch, network requests) is done; while a
network request is under way the host waits 5 s of real time at most (said
on standard error), and the request's answer comes at a later command. Work
that keeps making work runs up to 2,500 turns of the main queue, 100
outcomes of other threads and 10 network answers (requests that end
together count once) a command, the rest at the next command; `quit` has one
such budget. With --virtual-clock a wait runs each due time in its span in
turn, what each starts before a later one; its due times share four more
budgets, and once they are spent each due time runs one turn (its timers
fire). Words
with blanks are written in double quotes ("Sign in"); \" and \\ escape
inside quotes.

Targets:
  A TARGET names a view by the unique id or by the display name of the model
  that owns it. Unique ids are tried first; among the views that match, the
  first visible one in depth-first order (parents before children, subviews
  back to front) is taken. A view is visible when it and its ancestors are
  not hidden and have an alpha of at least 0.01.

Dump:
  'dump --json' prints one object on one line with "screens" (from the
  window's root to the top: navigation stacks, the selected tab and the
  presented screens; each with "class", "displayName", "uniqueId", "title"),
  "alerts" ("title", "message", "actions"), "shareSheets" ("items": a
  shared file's URL, a shared text, or a description), "mailComposers"
  (while any is shown: "to", "cc", "bcc", "subject", "body", "isHTML" and
  "attachments", each file name), "imagePickers" (while any is shown:
  "source", camera or photoLibrary, and "allowsEditing"), "qrScanners"
  (while any is shown: "codeTypes", "camera", "torchButton"), "players"
  (while any is alive: "url", "rate"), "systemSounds" and "haptics" (once
  any fired: "last", the sound id or the feedback's kind, and "count"),
  "notifications"
  (while there are any; "pending": each with "identifier", "title", "body"
  and "date", the seconds since 1970 it falls due at, when it will;
  "delivered": the same, in order of delivery), "signInSheets" (while any
  waits: one {"scopes": [...]} a sheet, first shown first), "openedURLs"
  (the URLs the app asked to open), "pasteboard" ("string", "image"
  [width, height]: what the app copied), "reviewRequests" (how often it
  asked for the rating prompt) and
  "views" (the key window's view tree; each view with "class", "modelClass",
  "displayName", "uniqueId", "frame" [x, y, width, height] in window
  coordinates, "hidden", "alpha", "text", "title", "placeholder", "value"
  and "subviews"). A scroll view or table adds "contentOffset" [x, y] and
  "contentSize" [width, height]; a table lists only its visible rows, each
  cell with "indexPath" [section, row]; a refresh control's "value" is
  whether it refreshes; a button or image view showing an image adds
  "imageSize" [width, height]; a view with progress overlays over it adds
  "progressOverlay" (how many); a map adds "region" [latitude, longitude,
  latitude span, longitude span], "annotations" (each title, or null) and
  "annotationViews" (each with "kind": pin, view or standard, "callout" and
  the "image" size of a view). Keys without a value are left out; numbers are
  rounded to three decimals.

Files: every file an option names is opened once (a named pipe gives its text
once) and read before the launch, except a script from a pipe or a device,
read as it comes. A text file (the script, standard input included, a route
table, settings, a vCard file) may start with a UTF-8 byte-order mark; one in
UTF-16 or UTF-32 is refused.

Exit status: 0 when the script ends or quits, 1 when the data folder is in
use by another run or cannot be written, a command fails or the app stops on
a fatal error (the reason is on standard error), 2 for bad options, a file an
option names (or standard input) that cannot be read or is past its cap. At a
terminal (standard input, no --script) a command that fails only says why,
and the next one is asked for.
)";
  return text;
}

// Answers the help text from the heading 'Commands' up to the line 'Targets:': the command list
// and the paragraphs after it on draining, budgets and quoting.
std::string HeadlessHostOptions::commandsText() {
  // An empty program name makes the usage line 'Usage:  [options]', which cannot hold the word
  // 'Commands' and so cannot move the first match.
  const std::string text = helpText("");
  const size_t begin = text.find("Commands");
  const size_t end = text.find("\nTargets:");
  // Both searches find their heading in this text. The end points at the newline before
  // 'Targets:', so for the text above the section ends with 'inside quotes.' followed by one
  // newline.
  return text.substr(begin, end - begin);
}
