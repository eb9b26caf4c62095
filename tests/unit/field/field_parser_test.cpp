// The room-file parser: how attributes are found and read, how a line is classified (the chain
// of six keywords, then the nine independent ones), and what a bad line or file says on stderr.
// Record creators are replaced by recorders here, so these cases see the parser alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "field/field_parser.h"

namespace {

// --- attribute readers ---------------------------------------------------------------------------

struct TextCase {
    // Separates three outcomes: a value, an absent attribute (nullopt without an error) and a
    // malformed one (nullopt with an error).
    const char* line;
    const char* name;
    std::optional<std::string> expected;
    const char* errorPart = "";  // empty: no error
};

// An empty value such as event() counts as present here and gives "". Refusing it is left to the
// record: "object, name()" is turned down in the test of bad lines.
TEST(FieldAttributes, TextIsTakenFromTheFirstOccurrenceOfTheName) {
    const TextCase cases[] = {
        {"object, name(xfile/Object/Book.x) pos(0,0,0)", "name", "xfile/Object/Book.x"},
        {"object, name( spaced ) pos(0,0,0)", "name", " spaced "},
        // "drive(" first occurs inside "ondrive(": the reader takes that value.
        {"fan, ondrive(door) drive(wheel)", "drive", "door"},
        {"fan, drive(wheel) ondrive(door)", "drive", "wheel"},
        // Only the name followed by "(" counts.
        {"point, event(Event/name.txt) name(a.x)", "name", "a.x"},
        {"x, event[Event/a.txt)", "event", std::nullopt},
        {"x, event()", "event", ""},
        {"x, pos(1,2,3)", "event", std::nullopt},
        {"x, event", "event", std::nullopt},
        // A value must be closed before the next attribute opens.
        {"x, event(Event/a.txt", "event", std::nullopt, "no \")\" closes the value"},
        {"x, name(a.x pos(0,0,0)", "name", std::nullopt, "\"a.x pos(0,0,0\" holds a \"(\""},
    };
    for (const TextCase& c : cases) {
        // A new string for each case, so text left by an earlier case cannot satisfy or spoil the
        // checks.
        std::string error;
        EXPECT_EQ(ReadText(c.line, c.name, &error), c.expected) << c.line;
        // An empty errorPart is itself a check: the reader must then leave the error empty.
        if (*c.errorPart) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line << ": " << error;
        } else {
            EXPECT_EQ(error, "") << c.line;
        }
    }
}

// An absent hitcheck gives the text "none", so nullopt is left to mean a malformed value. An
// unclosed one must not pass as "none", or the object would lose its collision mesh without a
// word.
TEST(FieldAttributes, HitCheckIsNoneWhenAbsent) {
    std::string error;
    EXPECT_EQ(ReadHitCheck("object, name(a.x) flg1(TRUE)", &error), "none");
    EXPECT_EQ(ReadHitCheck("object, hitcheck(xfile/Collision/Cage.x)", &error), "xfile/Collision/Cage.x");
    EXPECT_EQ(ReadHitCheck("object, hitcheck(xfile/Collision/Cage.x", &error), std::nullopt);
    EXPECT_EQ(error, "no \")\" closes the value");
}

// Lower case, a trailing space or extra letters all give 0, as does a missing flag. ReadFlag has
// no way to report an error, so an unclosed "flg1(TRUE" is 0 here and is reported when the record
// is read.
TEST(FieldAttributes, FlagIsOnOnlyForExactlyTRUE) {
    const std::pair<const char*, int> cases[] = {
        {"object, flg1(TRUE)", 1}, {"object, flg1(true)", 0}, {"object, flg1(TRUE )", 0},
        {"object, flg1(TRUEX)", 0}, {"object, flg1(FALSE)", 0}, {"object, pos(0,0,0)", 0},
        {"object, flg1(TRUE", 0},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(ReadFlag(line), expected) << line;
}

struct VectorCase {
    const char* line;
    D3DXVECTOR3 expected;
};

// Spaces, tabs and a plus sign around the numbers are accepted. In event(Event/pos.txt) the name
// "pos" is followed by a dot and not by "(", so the search goes on to the real pos.
TEST(FieldAttributes, VectorsReadThreeNumbers) {
    const VectorCase cases[] = {
        {"x, pos(1,2.5,-3)", {1, 2.5f, -3}},
        {"x, pos( 1 , 2 , 3 )", {1, 2, 3}},
        {"x, pos(\t1\t,+2,3 )", {1, 2, 3}},
        {"x, pos(1e1,.5,-0)", {10, 0.5f, 0}},
        // The first occurrence wins, even inside another attribute.
        {"x, ang(9,9,9) pos(1,2,3) pos(4,5,6)", {1, 2, 3}},
        {"x, event(Event/pos.txt) pos(1,2,3)", {1, 2, 3}},
    };
    std::string error;
    for (const VectorCase& c : cases) {
        const std::optional<D3DXVECTOR3> v = ReadVector(c.line, "pos", &error);
        // Stops here on failure, because the next line dereferences the optional.
        ASSERT_TRUE(v.has_value()) << c.line << ": " << error;
        EXPECT_EQ(*v, c.expected) << c.line;
    }
}

// As with text, nullopt alone does not tell absent from malformed; the error text does.
struct BadCase {
    const char* line;
    const char* errorPart;  // empty: the attribute counts as absent
};

// The value ends at its own ")", so pos(-4,0) has two numbers whatever follows it. 1e99 does not
// fit a float, and inf and nan are refused although they can be parsed as numbers.
TEST(FieldAttributes, BadVectorsSayWhy) {
    const BadCase cases[] = {
        {"x, pos(a,0,0)", "\"a\" is not a number"},
        {"x, pos(1,,0)", "\"\" is not a number"},
        // A number is the whole text between its separators.
        {"x, pos(1m,2,3)", "\"1m\" is not a number"},
        {"x, pos(1 2,3,4)", "\"1 2\" is not a number"},
        {"x, pos(1,2)", "needs three numbers x,y,z, not 2"},
        {"x, pos(1)", "needs three numbers x,y,z, not 1"},
        {"x, pos(1,2,3,4)", "needs three numbers x,y,z, not 4"},
        // Two numbers do not borrow the third from the next attribute.
        {"x, pos(-4,0) ang(0,90,0)", "needs three numbers x,y,z, not 2 in \"-4,0\""},
        {"x, pos(1,2,3", "no \")\" closes the value"},
        {"x, pos(1,2,1e99)", "out of range"},
        {"x, pos(1,2,inf)", "not a finite number"},
        {"x, pos(1,2,nan)", "not a finite number"},
        {"x, ang(1,2,3)", ""},
    };
    for (const BadCase& c : cases) {
        std::string error;
        // Whether absent or malformed, no partly read vector comes back.
        EXPECT_FALSE(ReadVector(c.line, "pos", &error).has_value()) << c.line;
        if (*c.errorPart) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.line << ": " << error;
        } else {
            EXPECT_TRUE(error.empty()) << c.line << ": " << error;
        }
    }
}

// Spaces around a number are allowed, but any other leftover text makes the value bad: 4.9 is not
// cut to 4, and "3 books" does not count as 3. The limits are those of a 32-bit int, so 2147483647
// is read and one more is out of range.
TEST(FieldAttributes, NumbersAreTheWholeValue) {
    std::string error;
    EXPECT_EQ(ReadInt("books, num(3)", "num", &error), 3);
    EXPECT_EQ(ReadInt("books, num( -2 )", "num", &error), -2);
    EXPECT_EQ(ReadInt("point, nextloom(2147483647)", "nextloom", &error), 2147483647);
    EXPECT_EQ(ReadFloat("books, rot(15.5)", "rot", &error), 15.5f);
    EXPECT_EQ(ReadFloat("books, rot( -7 )", "rot", &error), -7.0f);

    const std::pair<const char*, const char*> bad[] = {
        {"books, num(three)", "is not a whole number"},
        {"books, num(4.9)", "\"4.9\" is not a whole number"},
        {"books, num(3 books)", "\"3 books\" is not a whole number"},
        {"books, num(2147483648)", "out of range"},
        {"books, num(-2147483649)", "out of range"},
        {"books, num()", "is not a whole number"},
        {"books, num(3", "no \")\" closes the value"},
    };
    for (const auto& [line, part] : bad) {
        EXPECT_FALSE(ReadInt(line, "num", &error).has_value()) << line;
        // The string is shared by all cases, so each failure has to replace the message of the one
        // before.
        EXPECT_NE(error.find(part), std::string::npos) << line << ": " << error;
    }
    EXPECT_FALSE(ReadFloat("books, rot(x)", "rot", &error).has_value());
    EXPECT_FALSE(ReadFloat("books, rot(-7deg)", "rot", &error).has_value());
    EXPECT_NE(error.find("\"-7deg\" is not a number"), std::string::npos) << error;
    // The string still holds the "-7deg" message at this point. An absent attribute must clear it,
    // or the caller would take "absent" for "malformed".
    EXPECT_FALSE(ReadInt("books, rot(1)", "num", &error).has_value());
    EXPECT_TRUE(error.empty());
}

// --- classification ------------------------------------------------------------------------------

std::vector<std::string> g_built;  // keywords of the records built, in order
// Filled together with g_built, so entry i of both lists belongs to the same record. Clear both
// when a test reads more than once and uses indexes.
std::vector<FieldRecord> g_records;

// Stands in for a record's creator and notes the call instead of making an object. The arguments
// do not carry the keyword, so the table index is fixed at compile time: each entry gets its own
// instance, which looks up its keyword by I.
template <size_t I>
void Record(FieldParse&, const FieldRecord& record) {
    g_built.push_back(FieldRecordKinds()[I].keyword);
    // Stores a copy, so the tests can look at the record after the parser has finished.
    g_records.push_back(record);
}

// The fold assigns &Record<0>, &Record<1> and so on, one for each table entry.
template <size_t... I>
void InstallRecorders(std::index_sequence<I...>) {
    ((FieldRecordKinds()[I].create = &Record<I>), ...);
}

// The table of record kinds is shared by the whole program. Each test therefore runs with the
// recorders installed and hands the real creators back at the end.
class FieldParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The creators must be saved before the recorders go in, or TearDown would put the
        // recorders back.
        for (size_t i = 0; i < kFieldRecordKinds; ++i) saved_[i] = FieldRecordKinds()[i].create;
        InstallRecorders(std::make_index_sequence<kFieldRecordKinds>());
        g_built.clear();
        g_records.clear();
    }
    void TearDown() override {
        // Restores every entry, including those a test has set to null through SetFieldCreator.
        for (size_t i = 0; i < kFieldRecordKinds; ++i) FieldRecordKinds()[i].create = saved_[i];
    }

    // Reads `text` as a room file; returns what it wrote on stderr.
    static std::string Read(const std::string& text) {
        testing::internal::CaptureStderr();
        // No file is opened; the name only appears in messages. The null pointers do no harm
        // because the recorders leave their FieldParse argument alone.
        ReadFieldText(nullptr, text, "Field/Test.txt", nullptr);
        return testing::internal::GetCapturedStderr();
    }

    FieldCreator saved_[kFieldRecordKinds] = {};
};

// The expected list is in building order, which can differ from the order of the keywords in the
// line.
struct ClassifyCase {
    std::string line;
    std::vector<std::string> built;
};

// A complete set of placement attributes, added so that a record is not lost for a missing
// attribute when only the classification is being tested.
constexpr const char* kPlace = " pos(1,2,3) ang(0,90,0) scale(1,1,1)";

// In the gate case "fan" is found inside ondrive(fandoor), "drive(" matches inside "ondrive(", and
// event is present, so the fan record is complete. It is built before the gate. In the last but
// one case "flybox" comes before "upstage," although the line has them the other way round: the
// order is the parser's, not the text's.
TEST_F(FieldParserTest, ChainKeywordsDecideAlone_IndependentOnesAllCount) {
    const std::string p = kPlace;
    const ClassifyCase cases[] = {
        {"", {}},
        {"the laboratory, first room", {}},
        // "field," anywhere, even inside a value, makes the line the room record.
        {"object, name(a.x) hitcheck(field,b.x)" + std::string(kPlace), {"field,"}},
        {"field, name(a.x) hitcheck(b.x) scale(1,1,1) player, book,", {"field,"}},
        {"player, pos(0,1,0) ang(0,0,0) book,", {"player,"}},
        // "book," is not part of "books,".
        {"books, num(2) rot(5)" + p, {"books,"}},
        {"book," + p + " books,", {"book,"}},
        {"dust," + p + " cage", {"dust,"}},
        {"cage " + p, {"cage"}},
        {"cage," + p, {"cage"}},
        {"cage" + p + " fan drive(d) event(none)", {"cage"}},
        // A gate whose ondrive text holds "fan" makes a fan and then a gate.
        {"gate," + p + " ondrive(fandoor) event(none)", {"fan", "gate"}},
        {"object, name(a.x)" + p + " point, nextloom(1) event(e.txt)", {"object,", "point,"}},
        {"upstage, pos(0,0,0) frame(10) ondrive(lift) flybox" + p, {"flybox", "upstage,"}},
        // Keywords are case-sensitive.
        {"Cage," + p, {}},
    };
    for (const ClassifyCase& c : cases) {
        g_built.clear();
        const std::string err = Read(c.line);
        EXPECT_EQ(g_built, c.built) << c.line;
        // The chain leaves no message about keywords it passes over, and a line without any
        // keyword is plain text, not an error.
        EXPECT_EQ(err, "") << c.line;
    }
}

TEST_F(FieldParserTest, RecordsReadTheirAttributes) {
    Read("books, num(3) rot(15) pos(2,0,-4) ang(0,30,0) name(ignored)\n"
         "object, name(xfile/Object/Desk.x) pos(0,0,3) ang(0,0,0) scale(2,2,2) flg1(TRUE) hitcheck(h.x)\n"
         "point, pos(5,0,12) ang(0,90,0) scale(1,1,1) nextloom(1) event(Event/Labo.txt)\n");
    // The checks below index into the list, so a wrong count has to stop the test.
    ASSERT_EQ(g_records.size(), 3u);
    EXPECT_EQ(g_records[0].num, 3);
    EXPECT_EQ(g_records[0].rot, 15.0f);
    EXPECT_EQ(g_records[0].pos, D3DXVECTOR3(2, 0, -4));
    EXPECT_EQ(g_records[0].ang, D3DXVECTOR3(0, 30, 0));
    // A "books," record does not take a name, so the attribute in the line is ignored without a
    // message.
    EXPECT_EQ(g_records[0].name, "");
    EXPECT_EQ(g_records[1].name, "xfile/Object/Desk.x");
    EXPECT_EQ(g_records[1].scale, D3DXVECTOR3(2, 2, 2));
    EXPECT_EQ(g_records[1].flg1, 1);
    EXPECT_EQ(g_records[1].hitCheck, "h.x");
    EXPECT_EQ(g_records[2].nextLoom, 1);
    EXPECT_EQ(g_records[2].event, "Event/Labo.txt");
}

// Leaving these two out is not an error; the record is built with 0 and "none".
TEST_F(FieldParserTest, OptionalAttributesTakeTheirDefaults) {
    Read("object, name(a.x) pos(0,0,0) ang(0,0,0) scale(1,1,1)\n");
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].flg1, 0);
    EXPECT_EQ(g_records[0].hitCheck, "none");
}

struct RejectCase {
    const char* text;
    const char* message;
};

TEST_F(FieldParserTest, BadLinesAreSkippedWithOneMessageNamingFileLineAndAttribute) {
    const RejectCase cases[] = {
        {"\nbooks, rot(15) pos(2,0,-4) ang(0,30,0)\n",
         "Field/Test.txt:2: \"books,\" record: no num(...); line skipped\n"},
        {"dust, pos(a,0,0) ang(0,0,0)\n",
         "Field/Test.txt:1: \"dust,\" record: pos: \"a\" is not a number; line skipped\n"},
        {"player, pos(0,0,0) ang(0,0)\n",
         "Field/Test.txt:1: \"player,\" record: ang: needs three numbers x,y,z, not 2 in \"0,0\"; "
         "line skipped\n"},
        {"player, pos(-4,0) ang(0,90,0)\n",
         "Field/Test.txt:1: \"player,\" record: pos: needs three numbers x,y,z, not 2 in \"-4,0\"; "
         "line skipped\n"},
        {"dust, pos(1,2,3) ang(0,0,0\n",
         "Field/Test.txt:1: \"dust,\" record: ang: no \")\" closes the value; line skipped\n"},
        {"book, pos(1,2,3) ang(0,90deg,0)\n",
         "Field/Test.txt:1: \"book,\" record: ang: \"90deg\" is not a number; line skipped\n"},
        {"books, num(3.5) rot(15) pos(2,0,-4) ang(0,30,0)\n",
         "Field/Test.txt:1: \"books,\" record: num: \"3.5\" is not a whole number; line skipped\n"},
        {"object, name() pos(0,0,0) ang(0,0,0) scale(1,1,1)\n",
         "Field/Test.txt:1: \"object,\" record: name: the value is empty; line skipped\n"},
        // Optional attributes may be left out, but not left open.
        {"object, name(a.x) pos(0,0,0) ang(0,0,0) scale(1,1,1) flg1(TRUE\n",
         "Field/Test.txt:1: \"object,\" record: flg1: no \")\" closes the value; line skipped\n"},
        {"field, name(a.x) hitcheck(b.x scale(1,1,1)\n",
         "Field/Test.txt:1: \"field,\" record: hitcheck: the value \"b.x scale(1,1,1\" holds a \"(\": "
         "a \")\" is missing; line skipped\n"},
        // Room text reaches the terminal with its control bytes masked.
        {"dust, pos(\x1b]0;owned\x07,0,0) ang(0,0,0)\n",
         "Field/Test.txt:1: \"dust,\" record: pos: \"?]0;owned?\" is not a number; line skipped\n"},
        {"player, pos(0,0,0) ang(\x1b[2J\x1b[H,0)\n",
         "Field/Test.txt:1: \"player,\" record: ang: needs three numbers x,y,z, not 2 in \"?[2J?[H,0\"; "
         "line skipped\n"},
    };
    for (const RejectCase& c : cases) {
        g_built.clear();
        // Comparing the whole output also proves that reading stops at the first bad attribute,
        // with no second message.
        EXPECT_EQ(Read(c.text), c.message);
        EXPECT_TRUE(g_built.empty()) << c.text;
    }
}

// A keyword met inside a value adds a record the line does not complete: only that one is lost.
TEST_F(FieldParserTest, ARecordThatCannotBeReadLeavesTheOthersOfItsLine) {
    // In the first line "fan" is found inside the event's file name, but no "drive(" exists. In
    // the second "fandoor" supplies both "fan" and, through "ondrive(", the drive value, so the
    // fan fails one step later, at event. The point and the gate are complete without these.
    const ClassifyCase cases[] = {
        {"point, pos(5,0,12) ang(0,90,0) scale(1,1,1) nextloom(1) event(Event/fan_room.txt)", {"point,"}},
        {"gate, pos(0,0,0) ang(0,0,0) scale(1,1,1) ondrive(fandoor)", {"gate"}},
    };
    // The ending is "record skipped" here, where the chain records say "line skipped", because the
    // rest of the line still counts.
    const char* const messages[] = {
        "Field/Test.txt:1: \"fan\" record: no drive(...); record skipped\n",
        "Field/Test.txt:1: \"fan\" record: no event(...); record skipped\n",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        g_built.clear();
        g_records.clear();
        EXPECT_EQ(Read(cases[i].line), messages[i]);
        EXPECT_EQ(g_built, cases[i].built) << cases[i].line;
    }
    // The lists are cleared on each pass, so only the gate of the last line is left.
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].ondrive, "fandoor");
}

TEST_F(FieldParserTest, ReadingGoesOnAfterABadLine) {
    // The bad line comes first, so the two records after it show that reading went on. The last
    // one has no line ending and must still be read.
    const std::string err = Read("dust, pos(0,0,0)\r\n"
                                 "dust, pos(1,0,0) ang(0,0,0)\r\n"
                                 "cage pos(2,0,0) ang(0,0,0) scale(1,1,1)");  // no line feed at the end
    EXPECT_EQ(err, "Field/Test.txt:1: \"dust,\" record: no ang(...); line skipped\n");
    EXPECT_EQ(g_built, (std::vector<std::string>{"dust,", "cage"}));
    ASSERT_EQ(g_records.size(), 2u);
    EXPECT_EQ(g_records[1].scale, D3DXVECTOR3(1, 1, 1));  // the carriage returns did not reach the values
}

// A file saved on any system reads the same: the same records, the same line numbers.
TEST_F(FieldParserTest, LinesEndAtALineFeedACarriageReturnOrBoth) {
    const char* const lines[] = {"cage pos(1,0,0) ang(0,0,0) scale(1,1,1)", "", "dust, pos(0,0,0)",
                                 "book, pos(2,0,0) ang(0,0,0)", "books, num(2) rot(5) pos(3,0,0) ang(0,0,0)"};
    // Each style is a prefix and a line ending. The three bytes are the UTF-8 byte order mark,
    // which must neither disturb the first record nor shift the line numbers.
    const std::pair<const char*, const char*> styles[] = {
        {"", "\n"}, {"", "\r\n"}, {"", "\r"}, {"\xEF\xBB\xBF", "\r"}, {"\xEF\xBB\xBF", "\r\n"}};
    for (const auto& [start, end] : styles) {
        std::string text = start;
        for (const char* line : lines) text.append(line).append(end);
        g_built.clear();
        g_records.clear();
        EXPECT_EQ(Read(text), "Field/Test.txt:3: \"dust,\" record: no ang(...); line skipped\n") << testing::PrintToString(text);
        EXPECT_EQ(g_built, (std::vector<std::string>{"cage", "book,", "books,"})) << testing::PrintToString(text);
        ASSERT_EQ(g_records.size(), 3u);
        EXPECT_EQ(g_records[0].scale, D3DXVECTOR3(1, 1, 1));
        EXPECT_EQ(g_records[2].ang, D3DXVECTOR3(0, 0, 0));
    }
}

TEST_F(FieldParserTest, KindsNotInTheGameYetAreReportedOncePerKind) {
    // A null creator marks a kind that cannot be built. TearDown puts the recorder's predecessor
    // back, so the change stays within this test.
    SetFieldCreator("gate", nullptr);
    SetFieldCreator("flybox", nullptr);
    const std::string p = kPlace;
    const std::string err = Read("gate," + p + " ondrive(door)\n" + "gate," + p + " ondrive(door)\n" +
                                 "flybox," + p + "\n" + "cage" + p + "\n");
    EXPECT_EQ(err,
              "Field/Test.txt:1: \"gate\" records cannot be built yet; skipped (said once per file)\n"
              "Field/Test.txt:3: \"flybox\" records cannot be built yet; skipped (said once per file)\n");
    EXPECT_EQ(g_built, (std::vector<std::string>{"cage"}));
}

TEST_F(FieldParserTest, SetFieldCreatorReplacesOneEntry) {
    // Index 8 is the place of "gate" in the table, so this test has to follow if the entries are
    // reordered.
    const FieldCreator before = FieldRecordKinds()[8].create;
    EXPECT_EQ(SetFieldCreator("gate", nullptr), before);
    EXPECT_EQ(FieldRecordKinds()[8].create, nullptr);
    // An unknown keyword is answered with null, where a known one hands back the creator it
    // replaced.
    EXPECT_EQ(SetFieldCreator("no such record", &Record<0>), nullptr);
}

TEST_F(FieldParserTest, TheFileIsReadLineByLine) {
    const std::string path = testing::TempDir() + "field_parser_test.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read. It has an empty line in the middle and no line feed at the end.
    std::ofstream(path, std::ios::binary) << "cage pos(1,0,0) ang(0,0,0) scale(1,1,1)\n"
                                             "\n"
                                             "dust, pos(0,0,0) ang(0,0,0)";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadFieldFile(nullptr, path, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_built, (std::vector<std::string>{"cage", "dust,"}));
    std::remove(path.c_str());
}

TEST_F(FieldParserTest, AMissingFileMakesNothingAndSaysSoOnce) {
    testing::internal::CaptureStderr();
    // The return value tells the caller that nothing was read, and the message is written as well.
    EXPECT_FALSE(ReadFieldFile(nullptr, "Field/NoSuchRoom.txt", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Field/NoSuchRoom.txt: file not found; the room stays empty\n");
    // The temporary folder exists but is not a file. It needs its own check, since on some systems
    // a folder can be opened like a file and would then look like an empty room.
    const std::string dir = testing::TempDir();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadFieldFile(nullptr, dir, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), dir + ": is a folder, not a file; the room stays empty\n");
    EXPECT_TRUE(g_built.empty());
}

}  // namespace
