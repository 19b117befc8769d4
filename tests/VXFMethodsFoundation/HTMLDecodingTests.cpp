// Decoding HTML character references: named ones from the HTML 4.01 table
// (checked entry by entry against libxml2's table), decimal and
// hexadecimal ones, and text left as it stands.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <set>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFMethodsFoundation/Methods/String+HTMLDecoding.h"

namespace HTMLDecodingTests {

namespace {

TEST(HTMLDecoding, TheNamedTableIsHTML401WithApos) {
  const auto entries = HTMLEntities::entries();
  EXPECT_EQ(entries.size(), 253u);
  std::set<std::string_view> names;
  for (const auto& [reference, codePoint] : entries) {
    SCOPED_TRACE(std::string(reference));
    ASSERT_TRUE(reference.starts_with('&') && reference.ends_with(';'));
    EXPECT_TRUE(names.insert(reference).second);
    const std::string name(reference.substr(1, reference.size() - 2));
    const htmlEntityDesc* theirs = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->value, codePoint);
    EXPECT_EQ(HTMLEntities::codePoint(reference), codePoint);
  }
  // Names only later versions of HTML define are not there.
  for (const char* later : {"&hellip", "&Tab;", "&NewLine;", "&check;", "&AMP;", "&;"})
    EXPECT_FALSE(HTMLEntities::codePoint(later)) << later;
}

// Expected values: the code points of python3's html.entities.name2codepoint
// for the named references, chr() for the numeric ones. (html.unescape
// follows HTML5's rules, which differ, so it is not the reference here.)
TEST(HTMLDecoding, ReferencesInText) {
  struct Case {
    std::string text, decoded;
  };
  for (const auto& c : {
           Case{"&quot;&amp;&apos;&lt;&gt;", "\"&'<>"},
           Case{"&amp;lt;", "&lt;"},              // one pass
           Case{"fish & chips", "fish & chips"},  // no ";" after the "&"
           Case{"& amp &lt;", "& amp &lt;"},      // "&" pairs with the first ";"
           Case{"&#65;&#x41;&#X41;&#x0x41;&#65abc;", "AAAAA"},
           Case{"&#x1F600;", "😀"},
           Case{"&#; &#0; &#abc;", std::string("\0 \0 \0", 5)},
           Case{"&nbsp;&euro;&Eacute;&eacute;", "\u00A0€Éé"},
           Case{"&AMP; &check; &bogus;", "&AMP; &check; &bogus;"},
           Case{"&#xD800; &#x110000; &#-65; &#99999999999999999999999;",  // not Unicode scalar values
                "&#xD800; &#x110000; &#-65; &#99999999999999999999999;"},
           Case{"&#  66; &#+67;", "B C"},  // strtoul skips white space and takes a sign
           Case{"plain text", "plain text"},
           Case{"", ""},
           Case{"a&amp;", "a&"},
           Case{"&&amp;", "&&amp;"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decodeHTML(c.text), c.decoded);
  }
}

TEST(HTMLDecoding, TheDescribedMethodDecodesItsReceiver) {
  auto receiver = NSString::stringWithUTF8String("Caf&eacute; &#x1F600;");
  auto decoded = objc::send<Ref<NSString>>(receiver, "getDecodedHTMLString");
  EXPECT_EQ(decoded->UTF8String(), "Café 😀");
  EXPECT_EQ(decoded->length(), 7u);
}

}  // namespace

}  // namespace HTMLDecodingTests
