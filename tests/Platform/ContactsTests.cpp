// The address book stand-in: reading vCard files of every version into
// contacts, skipping broken cards, the permission kept in the data folder,
// and the CSV writer the export writes with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "Platform/CSV/CSVStreamWriter.h"
#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/Foundation/NSError.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace ContactsTests {

namespace {

using Field = CNContact::Field;
using Group = CNContact::Group;

// Gathers one read's output: contacts in the order the reader hands them over, the problems it
// reports, and notText, which only readInPieces fills from the reader's return value.
struct ReadResult {
  std::vector<Ref<CNContact>> contacts;
  std::vector<VCardReader::Problem> problems;
  std::optional<VCardReader::Problem> notText;
};

// Feeds the whole text through a string stream to the one-call reader, appending each contact as
// the callback receives it; notText stays empty on this path.
ReadResult read(const std::string& text) {
  ReadResult result;
  std::istringstream in(text);
  VCardReader::read(
      in, [&](Ref<CNContact> contact) { result.contacts.push_back(std::move(contact)); }, result.problems);
  return result;
}

std::string card(const std::string& version, const std::string& lines) {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + lines + "END:VCARD\r\n";
}

// One parameterised case: `name` becomes the test's suffix, `vcard` is the whole input, and
// `expected` is the UTF-8 text that `field` must read as.
struct FieldCase {
  const char* name;
  std::string vcard;
  Field field;
  std::string expected;
};

class VCardFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(VCardFields, ReadAsTheContactHasThem) {
  const auto& param = GetParam();
  auto result = read(param.vcard);
  // The streamed reason is only evaluated when the assertion fails, so problems[0] exists whenever
  // it is read.
  ASSERT_TRUE(result.problems.empty()) << result.problems[0].reason;
  ASSERT_EQ(result.contacts.size(), 1u);
  EXPECT_EQ(result.contacts[0]->field(param.field), param.expected);
}

// The cases cover the following. 3.0 unescaping of backslash-comma, backslash-semicolon,
// backslash-n and a doubled backslash. A fold that joins the continuation with its leading space
// dropped, even inside a multibyte character. ORG units after the first joined with ", ". N list
// items joined with a space. FN filling the given name when N is absent. Quoted-printable with a
// soft "=" break, =0D=0A becoming "\n", and a Latin-1 charset converted. A bare 2.1 encoding
// parameter. Bytes that are not UTF-8 read as Windows-1252. A Shift_JIS charset. A leading
// byte-order mark with LF line ends.
INSTANTIATE_TEST_SUITE_P(
    Versions, VCardFields,
    ::testing::Values(
        FieldCase{"EscapedNote", card("3.0", "NOTE:one\\, \"two\"\\; three\\nfour\\\\\r\n"), Field::note,
                  "one, \"two\"; three\nfour\\"},
        FieldCase{"FoldedUTF8", card("3.0", "NOTE:long \xE5\xB1\xB1\r\n \xE7\x94\xB0 text\r\n"), Field::note,
                  "long \xE5\xB1\xB1\xE7\x94\xB0 text"},
        FieldCase{"OrganisationWithComma", card("3.0", "ORG:Acme\\, Inc.;Sales;East\r\n"), Field::organizationName,
                  "Acme, Inc."},
        FieldCase{"Departments", card("3.0", "ORG:Acme;Sales;East\r\n"), Field::departmentName, "Sales, East"},
        FieldCase{"MiddleNameList", card("3.0", "N:Doe;John;A,B;Dr.;Jr.\r\n"), Field::middleName, "A B"},
        FieldCase{"Prefix", card("3.0", "N:Doe;John;;Dr.;Jr.\r\n"), Field::namePrefix, "Dr."},
        FieldCase{"FullNameOnly", card("4.0", "FN:Mononym\r\n"), Field::givenName, "Mononym"},
        FieldCase{"Phonetic", card("3.0", "X-PHONETIC-LAST-NAME:Yamada\r\n"), Field::phoneticFamilyName, "Yamada"},
        FieldCase{"MaidenName", card("3.0", "X-MAIDENNAME:Smith\r\n"), Field::previousFamilyName, "Smith"},
        FieldCase{"QuotedPrintableLatin1",
                  card("2.1", "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg\r\n"), Field::familyName,
                  "M\xC3\xBCller"},
        FieldCase{"QuotedPrintableSoftBreak",
                  card("2.1", "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:first=0D=0Asec=\r\nond =C3=A9=\r\n\r\n"),
                  Field::note, "first\nsecond \xC3\xA9"},
        FieldCase{"BareEncoding21", card("2.1", "TITLE;QUOTED-PRINTABLE:a=3Db\r\n"), Field::jobTitle, "a=b"},
        FieldCase{"Windows1252WithoutCharset", card("3.0", "TITLE:Caf\xE9\r\n"), Field::jobTitle, "Caf\xC3\xA9"},
        FieldCase{"ShiftJIS", card("2.1", "TITLE;CHARSET=SHIFT_JIS:\x93\x8C\x8B\x9E\r\n"), Field::jobTitle,
                  "\xE6\x9D\xB1\xE4\xBA\xAC"},
        FieldCase{"Uid", card("4.0", "UID:urn:uuid:1234\r\n"), Field::identifier, "urn:uuid:1234"},
        FieldCase{"ByteOrderMarkAndLF",
                  "\xEF\xBB\xBF"
                  "BEGIN:VCARD\nVERSION:3.0\nNICKNAME:Bob,Rob\nEND:VCARD\n",
                  Field::nickname, "Bob, Rob"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks how a property's TYPE parameters and its itemN group become the label of a labeled value,
// and how ADR and X-SOCIALPROFILE split into parts.
TEST(VCardReader, LabelsComeFromTypesAndGroups) {
  auto result = read(card("4.0",
                          "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+1-555-0100\r\n"
                          "TEL;TYPE=fax;TYPE=work:+1 555 0101\r\n"
                          "TEL:+1 555 0102\r\n"
                          "item1.TEL:+1 555 0103\r\n"
                          "item1.X-ABLabel:Assistant\r\n"
                          "EMAIL;TYPE=home:a@example.com\r\n"
                          "URL;TYPE=homepage:https://example.com\r\n"
                          "item2.ADR;TYPE=work:;Suite 5;1 Main St;Town;ST;12345;Land\r\n"
                          "item2.X-ABADR:de\r\n"
                          "X-SOCIALPROFILE;TYPE=twitter;X-USER=jd;X-USERID=42:https://example.com/jd\r\n"));
  ASSERT_EQ(result.contacts.size(), 1u);
  const CNContact& c = *result.contacts[0];
  ASSERT_EQ(c.count(Group::phoneNumbers), 4u);
  // The quoted TYPE list "cell,voice" gives the mobile label. With VALUE=uri, the "tel:" scheme is
  // dropped from the number.
  EXPECT_EQ(c.part(Group::phoneNumbers, 0, 0), CNLabelPhoneNumberMobile);
  EXPECT_EQ(c.part(Group::phoneNumbers, 0, 1), "+1-555-0100");
  // Two separate TYPE parameters, fax and work, combine into the single work-fax label.
  EXPECT_EQ(c.part(Group::phoneNumbers, 1, 0), CNLabelPhoneNumberWorkFax);
  // A TEL without any TYPE gets an empty label, not a default one.
  EXPECT_EQ(c.part(Group::phoneNumbers, 2, 0), "");
  // X-ABLabel in the same item1 group names the TEL of that group.
  EXPECT_EQ(c.part(Group::phoneNumbers, 3, 0), "Assistant");
  EXPECT_EQ(c.part(Group::emailAddresses, 0, 0), CNLabelHome);
  EXPECT_EQ(c.part(Group::urlAddresses, 0, 0), CNLabelURLAddressHomePage);
  // Postal part 1 is the street: the ADR's third component ("1 Main St") comes first, then the
  // second ("Suite 5"), joined by a newline. Part 2 is the city, part 5 the country, and part 6
  // comes from X-ABADR of the same group.
  EXPECT_EQ(c.part(Group::postalAddresses, 0, 1), "1 Main St\nSuite 5");
  EXPECT_EQ(c.part(Group::postalAddresses, 0, 2), "Town");
  EXPECT_EQ(c.part(Group::postalAddresses, 0, 5), "Land");
  EXPECT_EQ(c.part(Group::postalAddresses, 0, 6), "de");
  // Social profile parts: 1 is the value's URL, 2 is X-USER, 3 is X-USERID, and 4 is the service,
  // which TYPE=twitter gives as "Twitter".
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 1), "https://example.com/jd");
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 2), "jd");
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 3), "42");
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 4), "Twitter");
  // Built-in labels localise to words, while an empty label and a label of the user's own come
  // back unchanged.
  for (auto [label, shown] : {std::pair{CNLabelPhoneNumberMobile, "mobile"},
                              {CNLabelPhoneNumberWorkFax, "work fax"},
                              {"", ""},
                              {"Assistant", "Assistant"}})
    EXPECT_EQ(CNLabeledValue::localizedStringForLabel(label), shown);
}

// Parameter values that become texts are converted like property values: bytes that are not UTF-8
// are read as Windows-1252 and come out as UTF-8.
TEST(VCardReader, ParameterTextsAreUTF8AsValuesAre) {
  // Windows-1252 in parameters that become texts: a social profile's
  // service and user, a label of the user's own.
  auto result = read(card("3.0",
                          "X-SOCIALPROFILE;TYPE=caf\xE9;X-USER=J\xF6rg:https://example.com/j\r\n"
                          "TEL;TYPE=x-B\xFCro:+1 555 0100\r\n"));
  ASSERT_EQ(result.contacts.size(), 1u);
  const CNContact& c = *result.contacts[0];
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 4), "Caf\xC3\xA9");
  EXPECT_EQ(c.part(Group::socialProfiles, 0, 2), "J\xC3\xB6rg");
  // A user label "x-..." loses its "x-" prefix, and its first letter comes out lower case.
  EXPECT_EQ(c.part(Group::phoneNumbers, 0, 0), "b\xC3\xBCro");
}

struct BrokenCase {
  const char* name;
  std::string card;
  size_t line;  // where the broken card starts
  std::string reason;
};

// The same broken card sits between two good ones in every case, so each case shows both the skip
// and that reading resumes at the next BEGIN.
class VCardBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(VCardBroken, TheCardIsSkippedAndItsNeighboursRead) {
  const auto& param = GetParam();
  const std::string before = card("3.0", "N:Before;A;;;\r\n"), after = card("3.0", "N:After;B;;;\r\n");
  auto result = read(before + param.card + after);
  ASSERT_EQ(result.contacts.size(), 2u);
  EXPECT_EQ(result.contacts[0]->field(Field::familyName), "Before");
  EXPECT_EQ(result.contacts[1]->field(Field::familyName), "After");
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].line, param.line);
  EXPECT_NE(result.problems[0].reason.find(param.reason), std::string::npos) << result.problems[0].reason;
}

// NoEnd has no END:VCARD before the next card's BEGIN. That card is still read, so a BEGIN inside
// an open card ends it as broken and starts a new one. UnknownCharset and UnknownVersion skip the
// whole card, not just the property.
INSTANTIATE_TEST_SUITE_P(
    Cards, VCardBroken,
    ::testing::Values(BrokenCase{"NoColon", card("3.0", "N:X;;;;\r\njunk\r\n"), 5, "a line that is no property"},
                      BrokenCase{"BadQuotedPrintable", card("2.1", "NOTE;ENCODING=QUOTED-PRINTABLE:a=ZZ\r\n"), 5,
                                 "broken quoted-printable"},
                      BrokenCase{"UnknownCharset", card("2.1", "NOTE;CHARSET=X-NOPE:a\r\n"), 5, "character set"},
                      BrokenCase{"UnknownVersion", card("5.0", "N:X;;;;\r\n"), 5, "unsupported vCard version"},
                      BrokenCase{"NoEnd", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:X;;;;\r\n", 5, "no END:VCARD"}),
    [](const auto& info) { return std::string(info.param.name); });

// A card without UID gets an identifier derived from its content: the same input gives the same
// identifier on each read, two identical cards in one book still get different ones, and each is
// 36 characters long.
TEST(VCardReader, IdentifiersWithoutUidAreStableAndDistinct) {
  const std::string book = card("3.0", "N:A;;;;\r\n") + card("3.0", "N:A;;;;\r\n");
  auto first = read(book), second = read(book);
  ASSERT_EQ(first.contacts.size(), 2u);
  EXPECT_EQ(first.contacts[0]->identifier(), second.contacts[0]->identifier());
  EXPECT_NE(first.contacts[0]->identifier(), first.contacts[1]->identifier());
  EXPECT_EQ(first.contacts[0]->identifier().size(), 36u);
}

TEST(VCardReader, TextOutsideCardsIsToldOnceAndAFileThatEndsInACardToo) {
  auto result = read("stray\r\nmore stray\r\n" + card("3.0", "N:A;;;;\r\n") + "BEGIN:VCARD\r\nN:B;;;;\r\n");
  ASSERT_EQ(result.contacts.size(), 1u);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0].line, 1u);
  EXPECT_NE(result.problems[1].reason.find("the file ends before END:VCARD"), std::string::npos);
}

TEST(VCardReader, CutOrGarbledFilesGiveWholeCardsOnly) {
  // The bundled sample book, found under the source tree that VX_SOURCE_DIR names, holds 50
  // readable cards.
  std::ifstream file(std::string(VX_SOURCE_DIR) + "/Zendry_Export/VXApplication.bundle/contacts.vcf", std::ios::binary);
  const std::string sample((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(read(sample).contacts.size(), 50u);
  // Cut anywhere (also inside a quoted-printable escape or a UTF-8
  // character): the cards before the cut, and no more.
  size_t previous = 0;
  // Cuts every 97 bytes, so cuts land inside escapes, UTF-8 sequences and line ends. The number of
  // contacts read may only grow as the cut moves later, and never beyond the uncut 50.
  for (size_t cut = 0; cut < sample.size(); cut += 97) {
    const size_t count = read(sample.substr(0, cut)).contacts.size();
    EXPECT_LE(count, 50u);
    EXPECT_GE(count, previous) << "cut at " << cut;
    previous = count;
  }
  std::string garbled = sample;
  // A fixed seed makes the same garbling on every run. A byte is replaced by the state's top byte
  // when (state >> 16) % 53 is 0, which is roughly one byte in 53. The read must still end, with
  // no more cards than the clean file.
  uint32_t state = 1;
  for (char& c : garbled) {
    state = state * 1103515245 + 12345;
    if ((state >> 16) % 53 == 0) c = static_cast<char>(state >> 24);
  }
  EXPECT_LE(read(garbled).contacts.size(), 50u);
}

/// Reads `text` handed to the reader in pieces of at most `piece` bytes.
ReadResult readInPieces(const std::string& text, size_t piece) {
  // Unlike read(), this uses a reader object with a pull function and keeps the optional problem
  // that read returns for input that is no text.
  ReadResult result;
  size_t at = 0;
  VCardReader reader([&](Ref<CNContact> contact) { result.contacts.push_back(std::move(contact)); });
  result.notText = reader.read(
      [&](char* buffer, size_t capacity) {
        // Each pull hands over the smallest of the buffer's capacity, the piece size and what is
        // left. For example, a 10-byte text with piece 7 gives 7, then 3, then 0 once `at` reaches
        // the end.
        const size_t count = std::min({capacity, piece, text.size() - at});
        std::copy_n(text.data() + at, count, buffer);
        at += count;
        return count;
      },
      result.problems);
  return result;
}

// Family names in the order the contacts were read, so order and count are checked in one
// comparison.
std::vector<std::string> familyNames(const ReadResult& result) {
  std::vector<std::string> names;
  for (const auto& contact : result.contacts) names.emplace_back(contact->field(Field::familyName));
  return names;
}

TEST(VCardReader, EveryCardIsReadWhateverItsLineEndsAndWhatLiesBetweenCards) {
  // Builds a card whose NOTE is folded into "fol" and " ded" using the given line end, so each
  // line-end style also checks that folding joins it back to "folded".
  const auto cardWith = [](const std::string& end, const std::string& name) {
    return "BEGIN:VCARD" + end + "VERSION:3.0" + end + "N:" + name + ";;;;" + end + "NOTE:fol" + end + " ded" + end +
           "END:VCARD" + end;
  };
  // `between` follows every card, including the last, so trailing filler at the end of the input
  // is covered too.
  const auto three = [&](const std::string& end, const std::string& between = "") {
    return cardWith(end, "A") + between + cardWith(end, "B") + between + cardWith(end, "C") + between;
  };
  // `mark` is the UTF-8 byte-order mark, and `nul` is a single zero byte. Zero bytes between cards
  // must be passed over without a problem, whereas one inside a line refuses the input (see the
  // next test).
  const std::string mark = "\xEF\xBB\xBF", nul(1, '\0');
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"LF", three("\n")},
      {"CRLF", three("\r\n")},
      {"CR", three("\r")},
      {"Mixed", cardWith("\r\n", "A") + cardWith("\r", "B") + cardWith("\n", "C")},
      // Exported files joined one after the other: each brings its mark.
      {"JoinedFiles", mark + cardWith("\r\n", "A") + mark + cardWith("\r\n", "B") + mark + cardWith("\r\n", "C")},
      {"NulAfterEachEnd", three("\r\n", nul)},
      {"NulLinesBetweenCards", three("\r\n", nul + nul + "\r\n" + nul + "\r\n")},
  };
  // Every case must give cards A, B and C with no problems at every piece size.
  for (const auto& c : cases)
    for (size_t piece : {1, 2, 7, 1 << 16}) {  // a CRLF or a mark split between pieces too
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      const ReadResult result = readInPieces(c.text, piece);
      EXPECT_TRUE(result.problems.empty()) << result.problems[0].reason;
      EXPECT_EQ(familyNames(result), (std::vector<std::string>{"A", "B", "C"}));
      for (const auto& contact : result.contacts) EXPECT_EQ(contact->field(Field::note), "folded");
    }
}

TEST(VCardReader, AnInputThatIsNoTextIsRefusedWhereThatShows) {
  const std::string one = card("3.0", "N:A;;;;\r\n");
  // Follows every byte of the card with a zero byte, which is how UTF-16 little-endian stores
  // ASCII text, preceded by the given mark if there is one.
  const auto utf16 = [&](const std::string& mark) {
    std::string text = mark;
    for (char c : one) text += std::string{c, '\0'};
    return text;
  };
  const struct {
    const char* name;
    std::string text;
    size_t line;
    std::string reason;
  } cases[] = {
      {"UTF16LittleEndian", utf16("\xFF\xFE"), 1,
       "the text is UTF-16 (little-endian, by its byte-order mark), not UTF-8"},
      {"UTF16BigEndian", "\xFE\xFF" + std::string("\0B\0E", 4), 1, "the text is UTF-16 (big-endian"},
      // Its mark starts as UTF-16's: the reader reads on to tell them apart.
      {"UTF32LittleEndian", std::string("\xFF\xFE\0\0", 4) + "B\0\0\0", 1, "the text is UTF-32 (little-endian"},
      {"UTF16WithoutMark", utf16(""), 1, "line 1 holds a NUL byte: it is not text"},
      // After a card that reads: what shows it is the line, not the start.
      {"NulInsideALine", one + "BEGIN:VCARD\r\nN:B" + std::string(1, '\0') + "x;;;;\r\nEND:VCARD\r\n", 6,
       "line 6 holds a NUL byte: it is not text"},
  };
  // Piece sizes 1 and 3 split the two- and four-byte marks across pulls, so telling UTF-16 from
  // UTF-32 must work across piece boundaries.
  for (const auto& c : cases)
    for (size_t piece : {1, 3, 1 << 16}) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      const ReadResult result = readInPieces(c.text, piece);
      // A refused input is reported through read's return value, not through `problems`.
      ASSERT_TRUE(result.notText);
      EXPECT_EQ(result.notText->line, c.line);
      EXPECT_TRUE(result.notText->reason.starts_with(c.reason)) << result.notText->reason;
    }
}

TEST(VCardReader, ACardWithALineLongerThanTheLimitIsSkippedAndTold) {
  // `megabyte` pieces joined by folds make a logical NOTE line of over 5 MiB in which no single
  // physical line is much above 1 MiB.
  const std::string tooLong(VCardReader::MaxLineLength + 1, 'x'), megabyte(1 << 20, 'x');
  std::string folded = "NOTE:";
  for (int i = 0; i < 5; ++i) folded += megabyte + "\r\n ";
  const std::string before = card("3.0", "N:Before;;;;\r\n"), after = card("3.0", "N:After;;;;\r\n");
  // The limit as it appears in the reason: MaxLineLength in whole MiB, rounded down by the shift.
  const std::string limit = std::to_string(VCardReader::MaxLineLength >> 20) + " MiB";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> read;
    size_t line;  // of the problem
    std::string reason;
  } cases[] = {
      {"OneLine",
       before + card("3.0", "NOTE:" + tooLong + "\r\nN:Long;;;;\r\n") + after,
       {"Before", "After"},
       5,
       "card skipped: line 7 is longer than " + limit},
      {"FoldedLines",
       before + card("3.0", folded + "\r\n") + after,
       {"Before", "After"},
       5,
       "card skipped: line 7 is longer than " + limit},
      {"AtTheEndWithoutLineEnd",
       before + "BEGIN:VCARD\r\nNOTE:" + tooLong,
       {"Before"},
       5,
       "card skipped: line 6 is longer than " + limit},
      {"OutsideACard",
       before + tooLong + "\r\n" + after,
       {"Before", "After"},
       5,
       "text outside a card passed over: xxx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cards after a skipped one must still be read, and only one problem is expected per case.
    const ReadResult result = readInPieces(c.text, 1 << 16);
    EXPECT_EQ(familyNames(result), c.read);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].line, c.line);
    EXPECT_TRUE(result.problems[0].reason.starts_with(c.reason)) << result.problems[0].reason;
  }
}

TEST(VCardReader, PropertiesPassedOverAreReadPastAtAnyLengthAndCountTowardsTheIdentifier) {
  // A photo of 6 MiB folded in lines of 76: longer than a line may be
  // held, but never held.
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  // 6 MiB divided by 75 gives 83886 folded lines of 75 bytes each. Every line ends in CRLF plus a
  // space, so whatever follows (B or C) is the photo value's last fold.
  for (size_t i = 0; i < (size_t{6} << 20) / 75; ++i) photo += std::string(75, 'A') + "\r\n ";
  const auto identifierOf = [](const std::string& lines) {
    const ReadResult result = read(card("3.0", "N:Pic;;;;\r\n" + lines));
    EXPECT_EQ(result.contacts.size(), 1u);
    EXPECT_TRUE(result.problems.empty()) << result.problems[0].reason;
    return result.contacts.empty() ? std::string() : result.contacts[0]->identifier();
  };
  // Changing only the last byte of the 6 MiB photo changes the identifier, so the whole value
  // counts towards it even though it is not kept.
  const std::string big = identifierOf(photo + "B\r\n");
  EXPECT_NE(big, identifierOf(photo + "C\r\n"));
  // As the value of the joined lines, like a property that is read.
  EXPECT_EQ(identifierOf("X-ANY;ENCODING=QUOTED-PRINTABLE:ab=\r\ncd\r\n"),
            identifierOf("X-ANY;ENCODING=QUOTED-PRINTABLE:abcd\r\n"));
  // Folding counts the way a quoted-printable soft break does: the joined value counts, not its
  // physical lines.
  EXPECT_EQ(identifierOf("X-ANY:ab\r\n cd\r\n"), identifierOf("X-ANY:abcd\r\n"));
  EXPECT_NE(identifierOf("X-ANY:ab\r\n cd\r\n"), identifierOf("X-ANY:abce\r\n"));
}

// Two cards sharing a UID: only the first keeps it, and the second gets a generated 36-character
// identifier. The card without UID shows that generated identifiers avoid the UIDs already taken.
TEST(VCardReader, TwoCardsWithOneUidGetTwoIdentifiers) {
  const std::string book =
      card("3.0", "UID:same\r\nN:A;;;;\r\n") + card("3.0", "UID:same\r\nN:B;;;;\r\n") + card("3.0", "N:C;;;;\r\n");
  const ReadResult first = read(book), second = read(book);
  ASSERT_EQ(first.contacts.size(), 3u);
  EXPECT_EQ(first.contacts[0]->identifier(), "same");  // the first card keeps it
  EXPECT_EQ(first.contacts[1]->identifier().size(), 36u);
  const std::set<std::string> distinct = {first.contacts[0]->identifier(), first.contacts[1]->identifier(),
                                          first.contacts[2]->identifier()};
  EXPECT_EQ(distinct.size(), 3u);
  // Uniqueness handling must not break repeatability: a second read of the same book gives the
  // same identifiers in order.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first.contacts[i]->identifier(), second.contacts[i]->identifier());

  // A UID that a card without one was given; and one UID in two inputs of
  // one reader (two files of an address book folder).
  const std::string generated = first.contacts[2]->identifier();
  // The fourth card claims the UID already generated for card C, so it is given another identifier
  // because that one is taken.
  const ReadResult taken = read(book + card("3.0", "UID:" + generated + "\r\nN:D;;;;\r\n"));
  ASSERT_EQ(taken.contacts.size(), 4u);
  EXPECT_NE(taken.contacts[3]->identifier(), generated);
  std::vector<std::string> identifiers;
  // One reader is used for both inputs, so the UIDs it has already seen carry over. The second
  // file's "same" is replaced as if the files were one book.
  VCardReader reader([&](Ref<CNContact> contact) { identifiers.push_back(contact->identifier()); });
  std::vector<VCardReader::Problem> problems;
  for (int file = 0; file < 2; ++file) {
    std::istringstream in(card("3.0", "UID:same\r\nN:A;;;;\r\n"));
    reader.read(in, problems);
  }
  ASSERT_EQ(identifiers.size(), 2u);
  EXPECT_EQ(identifiers[0], "same");
  EXPECT_NE(identifiers[1], "same");
}

// The address book's permission --------------------------------------------

class ContactStore : public ::testing::Test {
 protected:
  // Declared before `root` so that the folder exists for the whole time the data root points into
  // it, and outlives it on teardown.
  ScopedTestFolder folder{"contacts-store"};
  // Points the data folder, where the permission is kept, at this test's own folder, so every test
  // starts with no answer stored.
  ScopedDataRoot root{folder.path.string()};
  // How many times the permission prompt was shown.
  int asked = 0;
  // The callback the prompt received, held so that a test can answer later and observe what waits
  // for the answer.
  std::function<void(bool)> pendingAnswer;

  void SetUp() override {
    std::filesystem::create_directories(folder.path);
    // The prompt only records the request; nothing is answered until a test calls pendingAnswer.
    CNContactStore::setPermissionPrompt([this](std::function<void(bool)> answer) {
      ++asked;
      pendingAnswer = std::move(answer);
    });
  }
  // Prompt and source path are static settings of the store, so they are reset here to keep them
  // out of the next test.
  void TearDown() override {
    CNContactStore::setPermissionPrompt(nullptr);
    CNContactStore::setSourcePath(std::nullopt);
  }
  static CNAuthorizationStatus status() {
    return CNContactStore::authorizationStatusForEntityType(CNEntityTypeContacts);
  }
};

// Undetermined at first because the data root is new. Both requests made while the prompt is open
// wait on that one answer, and receive it in order once it comes.
TEST_F(ContactStore, TheFirstRequestAsksOnceAndTheAnswerIsKept) {
  EXPECT_EQ(status(), CNAuthorizationStatusNotDetermined);
  std::vector<bool> answers;
  CNContactStore store;
  store.requestAccessForEntityType(CNEntityTypeContacts,
                                   [&](bool granted, Ref<NSError>) { answers.push_back(granted); });
  store.requestAccessForEntityType(CNEntityTypeContacts,
                                   [&](bool granted, Ref<NSError>) { answers.push_back(granted); });
  EXPECT_EQ(asked, 1);  // the second request waits for the same answer
  EXPECT_TRUE(answers.empty());
  pendingAnswer(false);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  // The refusal is stored: a later request is answered false at once, without prompting again.
  EXPECT_EQ(status(), CNAuthorizationStatusDenied);
  store.requestAccessForEntityType(CNEntityTypeContacts,
                                   [&](bool granted, Ref<NSError>) { answers.push_back(granted); });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(answers.back(), false);

  // Setting the status directly bypasses the prompt, and the next request is answered true
  // immediately.
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  store.requestAccessForEntityType(CNEntityTypeContacts,
                                   [&](bool granted, Ref<NSError>) { answers.push_back(granted); });
  EXPECT_EQ(answers.back(), true);
}

// A fresh data root leaves the status undetermined, so enumeration fails with an error and without
// calling the block.
TEST_F(ContactStore, EnumeratesOnlyWhenAuthorizedAndFailsOnAnUnreadableSource) {
  const auto book = folder.path / "book.vcf";
  std::ofstream(book) << card("3.0", "N:A;;;;\r\n") << card("3.0", "N:B;;;;\r\n");
  CNContactStore::setSourcePath(book.string());
  CNContactStore store;
  auto request = std::make_shared<CNContactFetchRequest>();
  size_t count = 0;
  Ref<NSError> error;
  EXPECT_FALSE(
      store.enumerateContactsWithFetchRequest(request, &error, [&](const Ref<CNContact>&, bool*) { ++count; }));
  EXPECT_TRUE(error);
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  EXPECT_TRUE(store.enumerateContactsWithFetchRequest(request, &error, [&](const Ref<CNContact>&, bool*) { ++count; }));
  EXPECT_EQ(count, 2u);

  // Once authorised, a source path that does not exist fails with an error whose description names
  // the file.
  CNContactStore::setSourcePath((folder.path / "missing.vcf").string());
  error = nullptr;
  EXPECT_FALSE(
      store.enumerateContactsWithFetchRequest(request, &error, [&](const Ref<CNContact>&, bool*) { ++count; }));
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("missing.vcf"), std::string::npos);
}

// For a folder source, only regular files whose extension is .vcf, in any case, are read, in
// file-name order: a.VCF comes before b.vcf. Both the directory named folder.vcf and notes.txt are
// left out.
TEST_F(ContactStore, AFolderIsReadFileByFileInNameOrder) {
  const auto books = folder.path / "books";
  std::filesystem::create_directories(books / "folder.vcf");  // a folder, not a book
  std::ofstream(books / "b.vcf") << card("3.0", "N:B;;;;\r\n");
  std::ofstream(books / "a.VCF") << card("3.0", "N:A;;;;\r\n");
  std::ofstream(books / "notes.txt") << card("3.0", "N:Not read;;;;\r\n");
  CNContactStore::setSourcePath(books.string());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  std::vector<std::string> names;
  Ref<NSError> error;
  EXPECT_TRUE(CNContactStore().enumerateContactsWithFetchRequest(
      std::make_shared<CNContactFetchRequest>(), &error,
      [&](const Ref<CNContact>& contact, bool*) { names.emplace_back(contact->field(Field::familyName)); }));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}

// Collects every enumerated contact. When no error pointer is passed, the error is written to a
// local that is then dropped.
std::vector<Ref<CNContact>> enumerated(Ref<NSError>* error = nullptr) {
  std::vector<Ref<CNContact>> contacts;
  Ref<NSError> ignored;
  CNContactStore().enumerateContactsWithFetchRequest(std::make_shared<CNContactFetchRequest>(),
                                                     error ? error : &ignored,
                                                     [&](const Ref<CNContact>& c, bool*) { contacts.push_back(c); });
  return contacts;
}

std::vector<std::string> familyNames(const std::vector<Ref<CNContact>>& contacts) {
  std::vector<std::string> names;
  for (const auto& contact : contacts) names.emplace_back(contact->field(Field::familyName));
  return names;
}

// Card B holds a line with no colon, so it is skipped and only A and C are served.
TEST_F(ContactStore, EnumerationsShareOneReadWhileTheBookKeepsItsBytes) {
  const auto book = folder.path / "book.vcf";
  std::ofstream(book) << card("3.0", "N:A;;;;\r\n") << card("3.0", "N:B;;;;\r\nbroken\r\n")
                      << card("3.0", "N:C;;;;\r\n");
  CNContactStore::setSourcePath(book.string());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  std::vector<std::string> told;
  CNContactStore::setProblemReporter([&](const std::string& message) { told.push_back(message); });

  // An enumeration stopped early still leaves the whole book read.
  std::vector<Ref<CNContact>> first;
  Ref<NSError> error;
  // Setting *stop after the first contact ends this enumeration, yet the store has already read
  // the whole book.
  EXPECT_TRUE(CNContactStore().enumerateContactsWithFetchRequest(std::make_shared<CNContactFetchRequest>(), &error,
                                                                 [&](const Ref<CNContact>& contact, bool* stop) {
                                                                   first.push_back(contact);
                                                                   *stop = true;
                                                                 }));
  const auto second = enumerated();
  CNContactStore::setProblemReporter(nullptr);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(familyNames(second), (std::vector<std::string>{"A", "C"}));
  // Compares the references themselves: the second enumeration serves the same contact object from
  // the shared read.
  EXPECT_EQ(second.front(), first.front());  // the very contact: not read again
  // The skipped card is told by every enumeration, as when each read the file.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], told[1]);
  EXPECT_NE(told[0].find("book.vcf:5: card skipped"), std::string::npos) << told[0];
}

struct BookChange {
  std::string name;
  std::function<void(const std::filesystem::path& books)> change;
  std::vector<std::string> after;
  // Lets gtest print a case by its name instead of dumping the callable.
  friend void PrintTo(const BookChange& change, std::ostream* out) { *out << change.name; }
};

class AddressBookChanges : public ContactStore, public ::testing::WithParamInterface<BookChange> {};

/// Writes `text` over `path` and puts its times back as they were, so
/// that only its bytes tell the change.
void rewriteKeepingTimes(const std::filesystem::path& path, const std::filesystem::path& written,
                         const std::string& text) {
  // Writes to `written` (either `path` itself, or a new file then renamed over it) and restores
  // the old access and modification times. Each replacement text has the old size, so neither size
  // nor times reveal the change; only the bytes do.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::ofstream(written, std::ios::binary | std::ios::trunc) << text;
  // utimensat takes the access time first, then the modification time. AT_FDCWD with flag 0
  // resolves a relative path from the current directory and follows symlinks.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, written.c_str(), times, 0), 0);
  if (written != path) std::filesystem::rename(written, path);
  ASSERT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(before.st_size));
}

// Reads the two-file book once so that it is shared, applies the change, and expects the next
// enumeration to reflect the change in full.
TEST_P(AddressBookChanges, AChangedBookIsReadAgainWhole) {
  const auto books = folder.path / "books";
  std::filesystem::create_directories(books);
  std::ofstream(books / "a.vcf") << card("3.0", "N:Anna;;;;\r\n");
  std::ofstream(books / "b.vcf") << card("3.0", "N:Bert;;;;\r\n");
  CNContactStore::setSourcePath(books.string());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  EXPECT_EQ(familyNames(enumerated()), (std::vector<std::string>{"Anna", "Bert"}));
  GetParam().change(books);
  EXPECT_EQ(familyNames(enumerated()), GetParam().after);
}

// Anne and Bart have as many bytes as Anna and Bert, so the size stays the same. The second case
// replaces the file by rename instead of rewriting it. Grown shows the order: files by name, then
// cards within each file, giving Anna, Carl, Bert.
INSTANTIATE_TEST_SUITE_P(
    ContactStore, AddressBookChanges,
    ::testing::Values(
        BookChange{"RewrittenInPlaceWithItsSizeAndTimes",
                   [](const auto& books) {
                     rewriteKeepingTimes(books / "a.vcf", books / "a.vcf", card("3.0", "N:Anne;;;;\r\n"));
                   },
                   {"Anne", "Bert"}},
        BookChange{"ReplacedByAFileOfTheSameSizeAndTimes",
                   [](const auto& books) {
                     rewriteKeepingTimes(books / "b.vcf", books / "new", card("3.0", "N:Bart;;;;\r\n"));
                   },
                   {"Anna", "Bart"}},
        BookChange{
            "Grown",
            [](const auto& books) { std::ofstream(books / "a.vcf", std::ios::app) << card("3.0", "N:Carl;;;;\r\n"); },
            {"Anna", "Carl", "Bert"}},
        BookChange{"AFileAdded",
                   [](const auto& books) { std::ofstream(books / "c.vcf") << card("3.0", "N:Cleo;;;;\r\n"); },
                   {"Anna", "Bert", "Cleo"}},
        BookChange{"AFileRemoved", [](const auto& books) { std::filesystem::remove(books / "a.vcf"); }, {"Bert"}}),
    [](const auto& info) { return info.param.name; });

// Denying access stops enumeration. A renewed grant reads the file again and gives a new contact
// object, while the content-derived identifier stays the same.
TEST_F(ContactStore, ANewGrantReadsTheBookAfreshAndAFileGoneIsNoLongerServed) {
  const auto book = folder.path / "book.vcf";
  std::ofstream(book) << card("3.0", "N:A;;;;\r\n");
  CNContactStore::setSourcePath(book.string());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  const auto first = enumerated();
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusDenied);
  EXPECT_TRUE(enumerated().empty());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
  const auto again = enumerated();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again.front(), first.front());
  EXPECT_EQ(again.front()->identifier(), first.front()->identifier());

  // With the file gone, nothing from the earlier read is served, and the error reports that the
  // file cannot be read.
  std::filesystem::remove(book);
  Ref<NSError> error;
  EXPECT_TRUE(enumerated(&error).empty());
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("cannot read the contacts file"), std::string::npos);
}

TEST_F(ContactStore, TheSourceIsTheOwnFileElseTheBundleSample) {
  // With no contacts.vcf in the data root, the source is the sample in the main bundle.
  EXPECT_EQ(CNContactStore::sourcePath(), NSBundle::mainBundle()->bundlePath() + "/VXApplication.bundle/contacts.vcf");
  // Creating contacts.vcf in the data root, even empty, makes it the source.
  std::ofstream(folder.path / "contacts.vcf") << "";
  EXPECT_EQ(CNContactStore::sourcePath(), (folder.path / "contacts.vcf").string());
}

// The last card is 1200 photo lines of 75 bytes (90000 bytes), followed by a 70000-byte note. The
// expected strings are fixed values to compare against and are not derived here.
TEST(VCardReader, GeneratedIdentifiersKeepTheirValues) {
  // Identifiers made for cards without UID are kept by apps and exports
  // between versions: these must never change. The last card is longer
  // than the reader hashes at once (a photo passed over, a long note).
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  for (int i = 0; i < 1200; ++i) photo += std::string(75, 'A') + "\r\n ";
  const std::string book = card("3.0", "N:Doe;Jane;;;\r\n") + card("2.1", "FN:Solo\r\nTEL;CELL:123\r\n") +
                           card("4.0", photo + "\r\nNOTE:" + std::string(70000, 'n') + "\r\nN:Big;;;;\r\n");
  const ReadResult result = read(book);
  ASSERT_EQ(result.contacts.size(), 3u);
  EXPECT_EQ(result.contacts[0]->identifier(), "388789A2-0513-EF68-9F30-3B21B99A2863");
  EXPECT_EQ(result.contacts[1]->identifier(), "C09EF99A-5590-79A4-1212-04CCE48A68CB");
  EXPECT_EQ(result.contacts[2]->identifier(), "2D011BA7-4145-0B5B-895F-F21C24461123");
}

// Card i carries UID "u" plus i / 2, so cards 0 and 1 share u0, cards 2 and 3 share u1, and so on.
// Even cards keep their UID, odd ones get a generated one, and all 400 must differ.
TEST(VCardReader, IdentifiersStayUniqueInALargeBook) {
  // 400 cards, every UID given twice: the first card of each keeps it.
  std::string book;
  for (int i = 0; i < 400; ++i)
    book += card("3.0", "UID:u" + std::to_string(i / 2) + "\r\nN:N" + std::to_string(i) + ";;;;\r\n");
  const ReadResult result = read(book);
  ASSERT_EQ(result.contacts.size(), 400u);
  std::set<std::string> distinct;
  for (int i = 0; i < 400; ++i) {
    const std::string identifier = result.contacts[i]->identifier();
    distinct.insert(identifier);
    if (i % 2 == 0) EXPECT_EQ(identifier, "u" + std::to_string(i / 2));
    else EXPECT_EQ(identifier.size(), 36u) << identifier;
  }
  EXPECT_EQ(distinct.size(), 400u);
}

TEST(VCardReader, LongValuesAreUnescapedAndSplitWhereverTheirEscapesAndLineEndsFall) {
  // Escapes before, across and after each 16-byte stretch of a value.
  const std::string padding(13, 'x');
  std::string note, expected;
  for (const auto& [escaped, plain] : std::vector<std::pair<std::string, std::string>>{
           {"\\,", ","}, {"\\n", "\n"}, {"\\\\", "\\"}, {"\\;", ";"}, {"\\q", "\\q"}, {",", ","}}) {
    note += padding + escaped;
    expected += padding + plain;
  }
  // A 41-byte middle-name list with its comma past the first 16 bytes; the items are joined with a
  // space.
  const std::string longName = std::string(20, 'g') + "," + std::string(20, 'h');
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(lineEnd));
    // TITLE has its colon on the folded line only, so the name and the value are split only after
    // the fold is joined.
    std::string text = card("3.0", "NOTE:" + note + "\r\nN:Doe;Jane;" + longName + ";;\r\nTITLE\r\n :folded\r\n");
    std::string converted;
    // Replaces every CRLF with the line end under test, including the one before a fold's leading
    // space.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        converted += lineEnd;
        ++i;
      } else converted += text[i];
    }
    const ReadResult result = read(converted);
    ASSERT_EQ(result.contacts.size(), 1u);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.contacts[0]->field(Field::note), expected);
    EXPECT_EQ(result.contacts[0]->field(Field::middleName), std::string(20, 'g') + " " + std::string(20, 'h'));
    EXPECT_EQ(result.contacts[0]->field(Field::jobTitle), "folded");  // its colon only on the folded line
  }
  // 2.1 unescapes only ";" and "\\", and joins no lists.
  const ReadResult old = read(card("2.1", "NOTE:" + note + "\r\n"));
  ASSERT_EQ(old.contacts.size(), 1u);
  EXPECT_EQ(old.contacts[0]->field(Field::note),
            padding + "\\," + padding + "\\n" + padding + "\\" + padding + ";" + padding + "\\q" + padding + ",");
}

// The CSV writer --------------------------------------------------------------

TEST(CSVStreamWriter, QuotesWhatWouldBreakACellAndEndsEveryRow) {
  // The folder is made explicitly because the writer's file stream does not create it.
  ScopedTestFolder folder("csv-writer");
  std::filesystem::create_directories(folder.path);
  const auto path = (folder.path / "out.csv").string();
  // Comma-delimited with CRLF row ends. writerWithOutputStream opens the stream and gives no
  // writer when it cannot.
  auto writer = CSVStreamWriter::writerWithOutputStream(NSOutputStream::outputStreamToFileAtPath(path, false), ",",
                                                        CSVLineEnding::CRLF);
  ASSERT_TRUE(writer);
  // beginRow starts each row, and the next beginRow or finish ends the open row with the line end,
  // as the expected text shows.
  writer->beginRow();
  // With no predicate, a cell is quoted only when it holds the delimiter, a quote, CR or LF, and
  // quotes inside are doubled. The empty last cell stays bare, leaving a trailing comma.
  EXPECT_TRUE(writer->writeRow({"plain", "a,b", "say \"hi\"", "two\nlines", "cr\r", ""}, nullptr));
  writer->beginRow();
  // The second argument forces quotes on a field that needs none.
  EXPECT_TRUE(writer->writeField("x", true));
  EXPECT_TRUE(writer->writeField("y", false));
  EXPECT_TRUE(writer->finish());
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(text, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\",\r\n\"x\",y\r\n");
}

// The special byte is placed at both ends of a 41-byte cell and on each side of the 16- and
// 32-byte marks. With ";" as the delimiter, a comma no longer needs quotes.
TEST(CSVStreamWriter, ALongCellIsQuotedWhereverItsSpecialByteLies) {
  ScopedTestFolder folder("csv-writer-long");
  std::filesystem::create_directories(folder.path);
  const auto path = (folder.path / "out.csv").string();
  auto writer = CSVStreamWriter::writerWithOutputStream(NSOutputStream::outputStreamToFileAtPath(path, false), ";",
                                                        CSVLineEnding::LF);
  ASSERT_TRUE(writer);
  std::string expected;
  for (const char special : {';', '"', '\r', '\n'})
    for (const size_t at : {0, 14, 15, 16, 17, 31, 32, 40}) {
      std::string cell(41, 'a');
      cell[at] = special;
      std::string quoted = cell;
      // A quote in the cell is doubled, so the quoted form is one byte longer at that spot.
      if (special == '"') quoted.insert(at, 1, '"');
      writer->beginRow();
      EXPECT_TRUE(writer->writeRow({cell, std::string(40, 'b'), ","}, nullptr));
      expected += "\"" + quoted + "\";" + std::string(40, 'b') + ";,\n";
    }
  // A row goes on after a field, and the predicate quotes its columns.
  writer->beginRow();
  EXPECT_TRUE(writer->writeField("x", false));
  // The predicate receives the index within this call's list, not within the row: y is 0 and
  // quoted, z is 1 and bare, and the empty cell is 2 and quoted as "".
  EXPECT_TRUE(writer->writeRow({"y", "z", ""}, [](size_t column) { return column != 1; }));
  expected += "x;\"y\";z;\"\"\n";
  EXPECT_TRUE(writer->finish());
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}), expected);
}

TEST(CSVStreamWriter, AStreamThatCannotOpenMakesNoWriter) {
  Ref<NSError> error;
  // Opening a file in a folder that does not exist fails, so no writer is made and the error says
  // it cannot open.
  auto writer = CSVStreamWriter::writerWithOutputStream(
      NSOutputStream::outputStreamToFileAtPath("/nonexistent-folder/x.csv", false), ",", CSVLineEnding::CRLF, &error);
  EXPECT_FALSE(writer);
  ASSERT_TRUE(error);
  EXPECT_NE(error->localizedDescription().find("cannot open"), std::string::npos);
}

}  // namespace

}  // namespace ContactsTests
