// URLs for user functions: the catalogue, the parts of a URL, resolving
// and normalising, the URLs derived from one, and opening a URL through the
// replaceable opener.
//
// Expected parts and resolutions: python3's urllib.parse (urlsplit with
// unquote for the path, urljoin, and quote(unquote(text)) with the path
// and query characters as safe), run once.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "Platform/UIKit/UIApplication.h"
#include "VXFMethodsFoundation/Methods/NSURL+Methods.h"
#include "VXFMethodsFoundation/Methods/UIApplicationMethodsHelper.h"
#include "logging/Log.h"
#include "tests/TestFolder.h"
#include "tests/VXFMethodsFoundation/CatalogueRows.h"

namespace URLMethodsTests {

namespace {

using Rows = std::vector<std::string>;

// The NSURL class object, the receiver for the '+' selectors.
id urlClass() { return NSURL::staticClass()->self(); }
Ref<NSString> text(const std::string& utf8) { return NSString::stringWithUTF8String(utf8); }
// Missing values read as '(none)' so every part can be compared as text; present ones are read
// through their description.
std::string textOf(const id& value) { return value ? value->description() : "(none)"; }
Ref<NSURL> url(const std::string& text) { return NSURL::URLWithString(text); }

// 34 rows: ten written out, six parts sharing the shape '-part() -> NSString?', then eighteen
// more. The loops only keep the list short, and the order must match exactly.
TEST(URLMethods, TheCatalogueListsItsThirtyFourEntriesInOrder) {
  Rows expected = {
      "+classInitWithString:(NSString) -> NSURL? 'Get URL From Text'",
      "+classInitWithFileURLWithPath:(NSString) -> NSURL? 'Get URL From Path'",
      // A row too long for one line, split in two (not a missing comma):
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
      "+classInitWithFileURLWithPathIsDirectory:isDirectory:(NSString, bool Is Directory) -> NSURL? 'Get URL From "
      "File URL Path'",
      "-openURL()",
      "+getSettingsUrl() -> NSURL",
      "-isFileReferenceURL() -> bool",
      "-isFileURL() -> bool",
      "-absoluteString() -> NSString? 'Get Absolute Text'",
      "-getAbsoluteURL() -> NSURL?",
      "-getBaseURL() -> NSURL?",
  };
  for (const char* part : {"fragment", "host", "lastPathComponent", "password", "path", "pathExtension"})
    expected.push_back(std::string("-") + part + "() -> NSString?");
  for (const char* row :
       {"-port() -> NSNumber?", "-query() -> NSString?", "-relativePath() -> NSString?",
        "-relativeString() -> NSString 'Get Relative Text'", "-resourceSpecifier() -> NSString?",
        "-scheme() -> NSString?", "-getStandardized() -> NSURL?", "-user() -> NSString?", "-filePathURL() -> NSURL?",
        "-fileReferenceURL() -> NSURL?", "-URLByAppendingPathComponent:(NSString) -> NSURL?",
        "-URLByAppendingPathComponent:isDirectory:(NSString, bool) -> NSURL?",
        "-URLByAppendingPathExtension:(NSString) -> NSURL?", "-URLByDeletingLastPathComponent() -> NSURL?",
        "-URLByDeletingPathExtension() -> NSURL?", "-URLByResolvingSymlinksInPath() -> NSURL?",
        "-URLByStandardizingPath() -> NSURL?", "-hasDirectoryPath() -> bool"})
    expected.push_back(row);
  EXPECT_EQ(catalogue_rows::rowsOf("NSURL"), expected);
}

// Each URL is made without a base and read part by part. path is percent-decoded ('b%20c' reads 'b
// c') and loses a trailing slash ('/pub/' reads '/pub'), while query and resourceSpecifier keep
// their escapes; resourceSpecifier is everything after 'scheme:'. Parts a URL lacks read as none,
// but a URL with a host and no path gives an empty path.
TEST(URLMethods, PartsOfAURLAsTheInterpreterReadsThem) {
  struct Case {
    std::string text, scheme, user, password, host, port, path, query, fragment, resource;
  };
  const std::string none = "(none)";
  for (const auto& c : {
           Case{"https://user:pw@example.com:8443/a/b%20c.txt?x=1&y=%20#top", "https", "user", "pw", "example.com",
                "8443", "/a/b c.txt", "x=1&y=%20", "top", "//user:pw@example.com:8443/a/b%20c.txt?x=1&y=%20#top"},
           Case{"http://example.com", "http", none, none, "example.com", none, "", none, none, "//example.com"},
           Case{"ftp://anon@files.example.org/pub/", "ftp", "anon", none, "files.example.org", none, "/pub", none, none,
                "//anon@files.example.org/pub/"},
           Case{"mailto:someone@example.com", "mailto", none, none, none, none, "someone@example.com", none, none,
                "someone@example.com"},
           Case{"file:///tmp/archive.tar.gz", "file", none, none, none, none, "/tmp/archive.tar.gz", none, none,
                "///tmp/archive.tar.gz"},
       }) {
    SCOPED_TRACE(c.text);
    auto made = objc::send<Ref<NSURL>>(urlClass(), "URLWithString:", text(c.text));
    ASSERT_TRUE(made);
    // Sends a getter and reads the answer as text, whatever its type; the port is a number and is
    // read through its description.
    auto part = [&](const char* selector) { return textOf(objc::send<id>(made, selector)); };
    EXPECT_EQ(part("absoluteString"), c.text);
    EXPECT_EQ(part("relativeString"), c.text);
    EXPECT_EQ(part("scheme"), c.scheme);
    EXPECT_EQ(part("user"), c.user);
    EXPECT_EQ(part("password"), c.password);
    EXPECT_EQ(part("host"), c.host);
    EXPECT_EQ(part("port"), c.port);
    EXPECT_EQ(part("path"), c.path);
    EXPECT_EQ(part("query"), c.query);
    EXPECT_EQ(part("fragment"), c.fragment);
    EXPECT_EQ(part("resourceSpecifier"), c.resource);
    // With no base, the base is none and the absolute URL equals the URL itself.
    EXPECT_EQ(objc::send<Ref<NSURL>>(made, "getBaseURL"), nullptr);
    EXPECT_EQ(objc::send<Ref<NSURL>>(made, "getAbsoluteURL"), made);
  }
}

// classInitWithString: first undoes any percent escapes and then escapes once. Spaces become %20,
// an existing %20 is not doubled to %2520, 'é' becomes its two UTF-8 bytes, and '#' is escaped
// into the path instead of starting a fragment.
TEST(URLMethods, TextIsDecodedThenEncodedOnce) {
  struct Case {
    std::string text, made;
  };
  for (const auto& c : {Case{"https://example.com/a b?q=x y", "https://example.com/a%20b?q=x%20y"},
                        Case{"https://example.com/a%20b?q=x%20y", "https://example.com/a%20b?q=x%20y"},
                        Case{"https://example.com/caf\u00e9", "https://example.com/caf%C3%A9"},
                        Case{"https://example.com/#frag", "https://example.com/%23frag"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(urlClass(), "classInitWithString:", text(c.text))), c.made);
  }
}

/// A log that keeps its debug lines.
class DebugLines : public VXFLog::LogWriter {
 public:
  std::vector<std::string> lines;

 protected:
  // Keeps only Debug messages and passes every message back unchanged.
  std::string write(VXFLog::LogLevel level, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    if (level == VXFLog::LogLevel::Debug) lines.push_back(message);
    return message;
  }
};

// Each text has a '%' not followed by two hex digits, so it cannot be decoded. The method logs it
// at debug level and falls back to the text as given, which here is no URL either. User
// information before '@' is logged as '***', so the password never reaches the log.
TEST(URLMethods, TextThatDoesNotDecodeIsLoggedWithoutItsUserInformation) {
  auto log = std::make_shared<DebugLines>();
  auto saved = VXFLog::log();
  // The previous log is saved and put back before any expectation, so a failure cannot leave this
  // writer installed for later tests.
  VXFLog::setLog(log);
  auto fallback = objc::send<Ref<NSURL>>(urlClass(), "classInitWithString:", text("https://ann:secret@h/100%25%"));
  auto fits = objc::send<Ref<NSURL>>(urlClass(), "classInitWithString:", text("https://h/a%zz"));
  auto plain = objc::send<Ref<NSURL>>(urlClass(), "classInitWithString:", text("ab%c"));
  VXFLog::setLog(saved);
  EXPECT_FALSE(fallback);  // the text as it stands is no URL either
  EXPECT_FALSE(fits);
  EXPECT_FALSE(plain);
  EXPECT_EQ(log->lines,
            (std::vector<std::string>{"Couldnt encode for url - https://***@h/100%25%",
                                      "Couldnt encode for url - https://h/a%zz", "Couldnt encode for url - ab%c"}));
}

// RFC 3986 section 5.4's examples against its base, through urljoin.
TEST(URLMethods, RelativeReferencesResolveAgainstTheirBase) {
  auto base = url("http://a/b/c/d;p?q");
  struct Case {
    std::string relative, resolved;
  };
  for (const auto& c : {Case{"g", "http://a/b/c/g"}, Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
                        Case{"/g", "http://a/g"}, Case{"//g", "http://g"}, Case{"?y", "http://a/b/c/d;p?y"},
                        Case{"g?y", "http://a/b/c/g?y"}, Case{"#s", "http://a/b/c/d;p?q#s"},
                        Case{"g#s", "http://a/b/c/g#s"}, Case{";x", "http://a/b/c/;x"}, Case{"", "http://a/b/c/d;p?q"},
                        Case{"..", "http://a/b/"}, Case{"../g", "http://a/b/g"}, Case{"../..", "http://a/"},
                        Case{"../../../g", "http://a/g"}, Case{"g;x?y#s", "http://a/b/c/g;x?y#s"}}) {
    SCOPED_TRACE(c.relative);
    auto resolved = NSURL::URLWithString(c.relative, base);
    ASSERT_TRUE(resolved);
    // The URL keeps the reference as written and keeps its base; only getAbsoluteURL and
    // absoluteString give the resolved form.
    EXPECT_EQ(resolved->relativeString(), c.relative);
    EXPECT_EQ(objc::send<Ref<NSURL>>(resolved, "getBaseURL"), base);
    EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(resolved, "getAbsoluteURL")), c.resolved);
    EXPECT_EQ(textOf(objc::send<id>(resolved, "absoluteString")), c.resolved);
  }
  // For a relative URL, path is resolved and decoded, relativePath is decoded but not resolved,
  // and resourceSpecifier is the reference with its escapes.
  auto relative = NSURL::URLWithString("x/y%20z.txt", url("http://a/b/"));
  EXPECT_EQ(textOf(relative->path()), "/b/x/y z.txt");
  EXPECT_EQ(textOf(relative->relativePath()), "x/y z.txt");
  EXPECT_EQ(textOf(relative->resourceSpecifier()), "x/y%20z.txt");
}

// getStandardized removes '.' and '..' segments, keeps empty ones, the query and the fragment, and
// drops a '..' at the root. Deleting the last component keeps the query, and at the root it
// appends '../'. Deleting an extension strips only the last one and leaves a directory path alone.
// URLByStandardizingPath and filePathURL act only on file URLs, and fileReferenceURL gives none
// even for a file URL.
TEST(URLMethods, DerivedURLs) {
  struct Case {
    std::string text, selector, result;
  };
  for (const auto& c : {
           Case{"http://h/a/./b/../c/", "getStandardized", "http://h/a/c/"},
           Case{"http://h/../x", "getStandardized", "http://h/x"},
           Case{"http://h/a//b/./c?q#f", "getStandardized", "http://h/a//b/c?q#f"},
           Case{"http://h/a/b.txt?q", "URLByDeletingLastPathComponent", "http://h/a/?q"},
           Case{"http://h/a/b/", "URLByDeletingLastPathComponent", "http://h/a/"},
           Case{"http://h/", "URLByDeletingLastPathComponent", "http://h/../"},
           Case{"http://h/a/b.tar.gz", "URLByDeletingPathExtension", "http://h/a/b.tar"},
           Case{"http://h/a/b/", "URLByDeletingPathExtension", "http://h/a/b/"},
           Case{"file:///tmp/./x/../y.txt", "URLByStandardizingPath", "file:///tmp/y.txt"},
           Case{"http://h/./x", "URLByStandardizingPath", "http://h/./x"},  // only file URLs
           Case{"file:///tmp/y.txt", "filePathURL", "file:///tmp/y.txt"},
           Case{"http://h/y.txt", "filePathURL", "(none)"},
           Case{"file:///tmp/y.txt", "fileReferenceURL", "(none)"},
       }) {
    SCOPED_TRACE(c.text + " " + c.selector);
    EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(url(c.text), c.selector.c_str())), c.result);
  }
  // Appended components and extensions go into the path, before the query and fragment; a
  // component is percent-escaped, and isDirectory adds a trailing slash.
  auto api = url("https://h/api?x=1#f");
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(api, "URLByAppendingPathComponent:", text("a b"))),
            "https://h/api/a%20b?x=1#f");
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(api, "URLByAppendingPathComponent:isDirectory:", text("d"), true)),
            "https://h/api/d/?x=1#f");
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(api, "URLByAppendingPathExtension:", text("json"))),
            "https://h/api.json?x=1#f");
  // An extension goes before a trailing slash; the root path has no last component to extend, so
  // it gives none.
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(url("https://h/dir/"), "URLByAppendingPathExtension:", text("d"))),
            "https://h/dir.d/");
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(url("https://h/"), "URLByAppendingPathExtension:", text("d"))), "(none)");
  EXPECT_TRUE(objc::send<bool>(url("https://h/dir/"), "hasDirectoryPath"));
  EXPECT_FALSE(objc::send<bool>(url("https://h/dir"), "hasDirectoryPath"));
  EXPECT_FALSE(objc::send<bool>(url("file:///tmp"), "isFileReferenceURL"));
}

TEST(URLMethods, FileURLsForAnyPath) {
  // A temporary folder holding a directory and a symbolic link to it, for the symlink case.
  ScopedTestFolder folder("url-files");
  std::filesystem::create_directories(folder.path / "real");
  std::filesystem::create_directory_symlink(folder.path / "real", folder.path / "link");
  const std::string root = folder.path.string();

  // A file URL needs no existing file, and the path is escaped as given. The isDirectory form adds
  // a trailing slash, and an empty path gives none.
  auto file = objc::send<Ref<NSURL>>(urlClass(), "classInitWithFileURLWithPath:", text("/no/such file.txt"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->absoluteString(), "file:///no/such%20file.txt");
  EXPECT_TRUE(objc::send<bool>(file, "isFileURL"));
  auto directory =
      objc::send<Ref<NSURL>>(urlClass(), "classInitWithFileURLWithPathIsDirectory:isDirectory:", text("/tmp/d"), true);
  EXPECT_EQ(directory->absoluteString(), "file:///tmp/d/");
  EXPECT_FALSE(objc::send<Ref<NSURL>>(urlClass(), "classInitWithFileURLWithPath:", text("")));

  // Only the link part of the path exists; resolving replaces it although new.txt does not exist.
  // The expected path is canonicalised too, so any links above the test folder resolve the same
  // way on both sides.
  auto linked = NSURL::fileURLWithPath(root + "/link/new.txt");
  EXPECT_EQ(textOf(objc::send<Ref<NSURL>>(linked, "URLByResolvingSymlinksInPath")->path()),
            std::filesystem::canonical(folder.path / "real").string() + "/new.txt");
}

/// An opener that records what it is asked to open.
class RecordingOpener : public UIApplicationProtocol {
 public:
  std::vector<std::string> opened;
  std::vector<size_t> optionCounts;
  int completions = 0;
  // Records each URL, the size of its options (99 when no dictionary is passed at all) and how
  // many calls carried a completion.
  void open(const Ref<NSURL>& url, const Ref<NSDictionary>& options, std::function<void(bool)> completion) override {
    opened.push_back(url->absoluteString());
    optionCounts.push_back(options ? options->count() : 99);
    if (completion) ++completions;
  }
};

// openURL hands the URL to the opener with an empty options dictionary and no completion, and
// reports nothing whether or not the URL can be handled. Setting none restores the shared
// application, which keeps the URLs it was asked to open; that list is cleared before and after so
// other tests do not see them.
TEST(URLMethods, OpeningGoesToTheReplaceableOpener) {
  auto opener = std::make_shared<RecordingOpener>();
  UIApplicationMethodsHelper::setApplication(opener);
  objc::send<void>(url("https://example.com/x"), "openURL");
  objc::send<void>(url("nosuchapp://anything"), "openURL");  // nobody handles it; nothing is reported
  UIApplicationMethodsHelper::setApplication(nullptr);       // back to the shared application
  EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://example.com/x", "nosuchapp://anything"}));
  EXPECT_EQ(opener->optionCounts, (std::vector<size_t>{0, 0}));
  EXPECT_EQ(opener->completions, 0);

  auto application = UIApplication::sharedApplication();
  application->clearOpenedURLs();
  // getSettingsUrl gives a URL whose text is UIApplicationOpenSettingsURLString, and opening it
  // goes through the shared application.
  auto settings = objc::send<Ref<NSURL>>(urlClass(), "getSettingsUrl");
  ASSERT_TRUE(settings);
  objc::send<void>(settings, "openURL");
  ASSERT_EQ(application->openedURLs().size(), 1u);
  EXPECT_EQ(application->openedURLs()[0]->absoluteString(), UIApplicationOpenSettingsURLString);
  application->clearOpenedURLs();
}

// Replacing the opener throws BrokenInvariant when the process is not marked as under test. The
// flag is restored and the opener reset before the check, so a missing throw cannot leave the
// recording opener or the flag in place for later tests.
TEST(URLMethods, ReplacingTheOpenerOutsideTestsIsABrokenInvariant) {
  VXFRunningTestsHelper::setRunningTests(false);
  std::string message;
  try {
    UIApplicationMethodsHelper::setApplication(std::make_shared<RecordingOpener>());
  } catch (const BrokenInvariant& error) { message = error.message(); }
  VXFRunningTestsHelper::setRunningTests(true);
  UIApplicationMethodsHelper::setApplication(nullptr);
  EXPECT_EQ(message, "Cannot bypass when not in tests");
}

}  // namespace

}  // namespace URLMethodsTests
