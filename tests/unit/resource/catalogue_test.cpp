// The catalogues: the .po reader (entries, escapes, continued lines, what gettext leaves out, bad
// lines with their numbers), the language the environment asks for, and the texts, languages and
// pictures the game gets for the language chosen, from a data folder holding the shipped catalogue.
#include "resource/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "resource/data_folder.h"
#include "resource/data_report.h"

namespace fs = std::filesystem;

namespace {

// Parses the text under the name ja.po, which begins each reported line, and returns what went to
// stderr. The number of problems comes back through the pointer.
std::string ParseQuietly(std::string_view text, PoCatalogue* out, int* problems) {
    testing::internal::CaptureStderr();
    *problems = ParsePo(text, "ja.po", out);
    // Flushed before the capture ends, so that a report still being held lands in the returned
    // text and not in a later test's output.
    FlushDataReport();
    return testing::internal::GetCapturedStderr();
}

struct EntryCase {
    const char* name;
    const char* po;
    // The comparator is part of the map's type, so it has to be the one PoCatalogue::messages uses
    // or the two maps could not be compared.
    std::map<std::string, std::string, std::less<>> expected;
};

TEST(PoReader, ReadsEntriesAsGettextDoes) {
    // Escapes are doubled here so that the parser, not the C++ compiler, decodes them: \101 is
    // octal for 65, "A", and \x42 is 66, "B". An entry with a context is keyed by context, byte 4,
    // then msgid. That key is joined from two strings because in "\x04Back" the letters B, a and c
    // would be taken as further hexadecimal digits.
    const EntryCase cases[] = {
        {"one entry", "msgid \"Yes\"\nmsgstr \"はい\"\n", {{"Yes", "はい"}}},
        {"blank lines and remarks between", "# remark\n\n#. note\n#: file.cpp:3\nmsgid \"a\"\nmsgstr \"A\"\n\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {{"a", "A"}, {"b", "B"}}},
        {"entries without blank lines between", "msgid \"a\"\nmsgstr \"A\"\nmsgid \"b\"\nmsgstr \"B\"\n",
         {{"a", "A"}, {"b", "B"}}},
        {"continued lines join", "msgid \"\"\n\"Start in \"\n\"full screen?\"\nmsgstr \"\"\n\"フル\"\n  \"スクリーン\"\n",
         {{"Start in full screen?", "フルスクリーン"}}},
        {"C escapes", "msgid \"a\\tb\\n\\\"q\\\" \\\\ \\101\\x42 \\? \\'\"\nmsgstr \"x\\ny\"\n",
         {{"a\tb\n\"q\" \\ AB ? '", "x\ny"}}},
        {"fuzzy left out", "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n", {{"b", "B"}}},
        {"fuzzy among other flags", "#, c-format, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n", {}},
        {"a flag without fuzzy keeps it", "#, c-format\nmsgid \"a\"\nmsgstr \"A\"\n", {{"a", "A"}}},
        {"empty msgstr is untranslated", "msgid \"a\"\nmsgstr \"\"\n", {}},
        {"obsolete entries left out", "#~ msgid \"a\"\n#~ msgstr \"A\"\nmsgid \"b\"\nmsgstr \"B\"\n", {{"b", "B"}}},
        {"context keys apart", "msgctxt \"menu\"\nmsgid \"Back\"\nmsgstr \"戻る\"\n\nmsgid \"Back\"\nmsgstr \"後ろ\"\n",
         {{std::string("menu\x04") + "Back", "戻る"}, {"Back", "後ろ"}}},
        {"plural: the first form", "msgid \"room\"\nmsgid_plural \"rooms\"\nmsgstr[0] \"部屋\"\nmsgstr[1] \"部屋たち\"\n",
         {{"room", "部屋"}}},
        {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBFmsgid \"a\"\r\nmsgstr \"A\"\r\n", {{"a", "A"}}},
        {"the header is no message", "msgid \"\"\nmsgstr \"Language: ja\\n\"\n\nmsgid \"a\"\nmsgstr \"A\"\n", {{"a", "A"}}},
        {"indented keywords", "  msgid \"a\"\n\tmsgstr \"A\"\n", {{"a", "A"}}},
    };
    for (const EntryCase& c : cases) {
        PoCatalogue po;
        int problems = 0;
        const std::string err = ParseQuietly(c.po, &po, &problems);
        EXPECT_EQ(problems, 0) << c.name << ": " << err;
        EXPECT_EQ(po.messages, c.expected) << c.name;
    }
}

TEST(PoReader, ReadsTheHeadersLanguageAndOwnName) {
    PoCatalogue po;
    int problems = 0;
    // The header is marked fuzzy on purpose. An ordinary fuzzy entry is dropped, but the header's
    // fields must still be read, while the header itself adds no message.
    ParseQuietly("#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n\"Language: pt_BR\\n\"\n"
                 "\"X-Language-Name: Português\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
                 &po, &problems);
    EXPECT_EQ(problems, 0);
    EXPECT_EQ(po.language, "pt_BR");
    EXPECT_EQ(po.languageName, "Português");
    EXPECT_TRUE(po.messages.empty());
}

struct BadCase {
    const char* name;
    const char* po;
    std::vector<std::string> said;  // each a "ja.po:<line>: ..." start that must be on stderr
    // Compared as a whole map, so an entry that should have been dropped fails the case just as a
    // lost one does.
    std::map<std::string, std::string, std::less<>> kept;
};

TEST(PoReader, ReportsEachBadLineWithItsNumberAndKeepsTheRest) {
    const BadCase cases[] = {
        {"unclosed string", "msgid \"a\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:1: the string is not closed"}, {{"b", "B"}}},
        {"unknown escape", "msgid \"a\"\nmsgstr \"A\\q\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:2: unknown escape \\q; the entry is left out"}, {{"b", "B"}}},
        {"bad escape on a continued line", "msgid \"a\"\nmsgstr \"A\"\n\"\\x\"\n\"more\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:3: \\x is not followed by a hexadecimal digit; the entry is left out"}, {{"b", "B"}}},
        {"junk between entries", "msgid \"a\"\nmsgstr \"A\"\nhello there\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:3: \"hello\" is not a line of a catalogue"}, {{"a", "A"}, {"b", "B"}}},
        {"junk inside an entry", "msgid \"a\"\nwhat\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:2: \"what\" is not a line of a catalogue"}, {{"b", "B"}}},
        {"msgstr with no msgid", "msgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:1: msgstr without a msgid before it; the line is ignored"}, {{"b", "B"}}},
        {"string continuing nothing", "\"loose\"\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:1: a string that continues no msgid"}, {{"b", "B"}}},
        {"msgid without msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"B\"\n", {"ja.po:1: the msgid has no msgstr"},
         {{"b", "B"}}},
        {"second msgid", "msgid \"a\"\nmsgid \"c\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:2: a second msgid before the entry's msgstr"}, {{"b", "B"}}},
        {"text after the string", "msgid \"a\" x\nmsgstr \"A\"\n", {"ja.po:1: text after the closing"}, {}},
        {"bad msgstr index", "msgid \"a\"\nmsgstr[x] \"A\"\n", {"ja.po:2: msgstr's index must be written msgstr[N]"}, {}},
        {"given twice", "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"a\"\nmsgstr \"Z\"\n",
         {"ja.po:4: the msgid \"a\" is given twice; the first is kept"}, {{"a", "A"}}},
        {"not UTF-8", "msgid \"a\"\nmsgstr \"\\xff\\xfe\"\n", {"ja.po:1: the msgstr is not UTF-8 text"}, {}},
        {"a language name that is not UTF-8",
         "msgid \"\"\nmsgstr \"X-Language-Name: \\xe6\\x97\\n\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:1: the header's X-Language-Name is not UTF-8 text"}, {{"b", "B"}}},
        {"another charset", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-JP\\n\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
         {"ja.po:1: the catalogue's charset is \"euc-jp\""}, {{"b", "B"}}},
        {"several faults, each its own line",
         "msgid \"a\"\nmsgstr \"A\\z\"\n\nmsgid \"b\"\nmsgstr \"B\"\n\nbogus\n\nmsgid \"c\nmsgstr \"C\"\n",
         {"ja.po:2: unknown escape", "ja.po:7: \"bogus\"", "ja.po:9: the string is not closed"}, {{"b", "B"}}},
    };
    for (const BadCase& c : cases) {
        PoCatalogue po;
        int problems = 0;
        const std::string err = ParseQuietly(c.po, &po, &problems);
        EXPECT_EQ(problems, int(c.said.size())) << c.name << ": " << err;
        for (const std::string& s : c.said) EXPECT_NE(err.find(s), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(po.messages, c.kept) << c.name;
    }
}

TEST(PoReader, TheShippedCatalogueReadsCleanly) {
    // Read from the source tree in binary mode, so the parser gets the bytes as they are stored,
    // line ends included.
    std::ifstream in(std::string(SM_SOURCE_DIR) + "/po/ja.po", std::ios::binary);
    ASSERT_TRUE(in);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PoCatalogue po;
    int problems = 0;
    const std::string err = ParseQuietly(text, &po, &problems);
    EXPECT_EQ(problems, 0) << err;
    EXPECT_EQ(po.language, "ja");
    EXPECT_EQ(po.languageName, "日本語");
    // operator[] adds an empty string for a missing key, so a lost entry shows up as a failed
    // comparison.
    EXPECT_EQ(po.messages["Start in full screen?"], "フルスクリーンで起動しますか？");
    EXPECT_EQ(po.messages["Starting the game"], "ゲーム起動確認");
}

struct LocaleCase {
    // Filled by position in the table below: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    LocaleEnvironment env;
    const char* expected;
};

TEST(LanguageChoice, FollowsTheEnvironmentInGettextsOrder) {
    // pt_BR is listed without a plain pt, so the table can tell an exact match from the fallback
    // to the bare language. ja_JP.eucJP@mod loses its codeset and modifier, finds no ja_JP and
    // settles on ja; pt_PT finds neither pt_PT nor pt and ends at en.
    const std::vector<std::string> available = {"en", "ja", "pt_BR"};
    const LocaleCase cases[] = {
        {{"", "", "", ""}, "en"},                                  // nothing set: the C locale
        {{"", "", "", "C"}, "en"},
        {{"", "", "", "POSIX"}, "en"},
        {{"", "", "", "C.UTF-8"}, "en"},
        {{"", "", "", "ja_JP.UTF-8"}, "ja"},
        {{"", "", "", "ja_JP"}, "ja"},
        {{"", "", "", "ja"}, "ja"},
        {{"", "", "", "ja_JP.eucJP@mod"}, "ja"},
        {{"", "", "", "fr_FR.UTF-8"}, "en"},                       // no French catalogue
        {{"", "", "", "en_GB.UTF-8"}, "en"},
        {{"", "", "", "pt_BR.UTF-8"}, "pt_BR"},                    // the territory's own catalogue
        {{"", "", "", "pt_PT.UTF-8"}, "en"},                       // no plain "pt" to fall back on
        {{"", "", "ja_JP.UTF-8", "en_US.UTF-8"}, "ja"},            // LC_MESSAGES over LANG
        {{"", "en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"}, "en"}, // LC_ALL over both
        {{"", "ja_JP.UTF-8", "", "C"}, "ja"},
        {{"ja", "", "", "en_US.UTF-8"}, "ja"},                     // LANGUAGE first when a locale is set
        {{"fr:ja:en", "", "", "en_US.UTF-8"}, "ja"},               // the first entry with a catalogue
        {{"en:ja", "", "", "ja_JP.UTF-8"}, "en"},                  // English asked for first
        {{"fr:de", "", "", "ja_JP.UTF-8"}, "en"},                  // none of the list: untranslated
        {{"ja", "", "", "C"}, "en"},                               // the C locale ignores LANGUAGE
        {{"ja", "", "", ""}, "en"},
        {{"ja", "C", "", "en_US.UTF-8"}, "en"},
        {{":ja", "", "", "en_US.UTF-8"}, "ja"},                    // empty entries skipped
        {{"", "", "", "_JP"}, "en"},
    };
    // LANGUAGE replaces the locale's language and does not add to it: with fr:de and a Japanese
    // LANG the answer is en, not ja. It counts only when the locale in force is not C, and
    // LC_ALL=C is enough to switch it off although LANG names English.
    for (const LocaleCase& c : cases)
        EXPECT_EQ(ChooseLanguage(c.env, available), c.expected)
            << "LANGUAGE=" << c.env.language << " LC_ALL=" << c.env.lcAll << " LC_MESSAGES=" << c.env.lcMessages
            << " LANG=" << c.env.lang;
}

// A data folder holding the shipped Japanese catalogue, one more language, and a picture drawn
// in Japanese; the language state and the data folder put back afterwards.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so different tests do not share one.
        // Anything an interrupted run left there is removed before it is filled.
        folder_ = fs::temp_directory_path() / ("sm_language_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "locale" / "ja" / "texture" / "Tittle");
        fs::copy_file(fs::path(SM_SOURCE_DIR) / "po" / "ja.po", folder_ / "locale" / "ja.po");
        std::ofstream(folder_ / "locale" / "ja" / "texture" / "Tittle" / "PleaseClick.png") << "picture";
        // This catalogue holds a single message besides its header, which makes it easy to see
        // which language an answer came from.
        std::ofstream(folder_ / "locale" / "eo.po")
            << "msgid \"\"\nmsgstr \"Language: eo\\nX-Language-Name: Esperanto\\n\"\n\nmsgid \"Yes\"\nmsgstr \"Jes\"\n";
        // A file in the locale folder without the .po ending, which must not turn up in the list
        // of languages.
        std::ofstream(folder_ / "locale" / "README.txt") << "not a catalogue";
        before_ = DataFolder();
        SetDataFolder(folder_.string());
        // Forgets the language state kept from before the folder changed. The variables are
        // cleared only after this, which works because the language is picked at its first use.
        ResetLanguage();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // An empty optional records that the variable was not set, which is different from
            // being set to an empty text.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was unset before is unset again, not set to an empty value.
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // The language state is dropped and the old data folder put back before the files are
        // deleted, so the data folder does not name a directory that is gone.
        ResetLanguage();
        SetDataFolder(before_);
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::string before_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LanguageTest, ListsEnglishThenEveryCatalogue) {
    // English comes first although the folder has no en.po; the catalogues follow in alphabetical
    // order.
    EXPECT_EQ(Languages(), (std::vector<std::string>{"en", "eo", "ja"}));
    EXPECT_EQ(LanguageName("en"), "English");
    EXPECT_EQ(LanguageName("ja"), "日本語");
    EXPECT_EQ(LanguageName("eo"), "Esperanto");  // from its header
    // A code with no catalogue is its own name.
    EXPECT_EQ(LanguageName("xx"), "xx");
}

TEST_F(LanguageTest, TranslatesInTheLanguageChosenAndFallsBackToEnglish) {
    SetLanguage("ja");
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_EQ(Tr("Start in full screen?"), "フルスクリーンで起動しますか？");
    EXPECT_EQ(Tr("Starting the game"), "ゲーム起動確認");
    EXPECT_EQ(Tr("No such text in any catalogue"), "No such text in any catalogue");
    // The catalogue does translate "Yes" without a context, but that entry must not stand in for
    // one asked for with a context: the English text comes back.
    EXPECT_EQ(Tr("nowhere", "Yes"), "Yes");  // a context the catalogue has no entry for
    // Held as a reference, not a copy, because the test is about its lifetime: the string must
    // survive the switch to English below, so a change of language may not free or overwrite texts
    // already returned.
    const std::string& kept = Tr("Yes");
    EXPECT_EQ(kept, "はい");

    SetLanguage("en");
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_EQ(Tr("Start in full screen?"), "Start in full screen?");
    EXPECT_EQ(kept, "はい");  // what was handed out stays good after a change of language

    SetLanguage("eo");
    EXPECT_EQ(Tr("Yes"), "Jes");
    // An unknown code does not keep the previous language: Esperanto was in force, and "Yes" is no
    // longer "Jes".
    SetLanguage("fr");  // no catalogue: English
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_EQ(Tr("Yes"), "Yes");
}

TEST_F(LanguageTest, AutoFollowsTheEnvironment) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(LanguageFromEnvironment(), "ja");
    // SetLanguage has not been called in this test, so this answer comes from LANG alone.
    EXPECT_EQ(CurrentLanguage(), "ja");  // the first use picks it: no call needed
    EXPECT_EQ(Tr("Yes"), "はい");
    setenv("LANG", "C", 1);
    // A language is already in force by now, so "auto" is set again to have the changed
    // environment read.
    SetLanguage("auto");
    EXPECT_EQ(CurrentLanguage(), "en");
    setenv("LANGUAGE", "eo:ja", 1);
    // There is no German catalogue, but a locale other than C is needed for LANGUAGE to count. Its
    // first entry, eo, has a catalogue and wins over ja.
    setenv("LANG", "de_DE.UTF-8", 1);
    SetLanguage("auto");
    EXPECT_EQ(CurrentLanguage(), "eo");
}

TEST_F(LanguageTest, PicturesWithWordsComeInTheLanguageWhenDrawnForIt) {
    SetLanguage("ja");
    // The translated path is returned because SetUp put that picture under locale/ja. The next
    // name has no such file there, so it comes back unchanged.
    EXPECT_EQ(LocalisedDataName("texture/Tittle/PleaseClick.png"), "locale/ja/texture/Tittle/PleaseClick.png");
    EXPECT_EQ(LocalisedDataName("texture/Tittle/C_ToBeContinued.png"), "texture/Tittle/C_ToBeContinued.png");
    EXPECT_EQ(LocalisedDataName(""), "");
    SetLanguage("en");
    EXPECT_EQ(LocalisedDataName("texture/Tittle/PleaseClick.png"), "texture/Tittle/PleaseClick.png");
    SetLanguage("eo");  // a language with no pictures of its own
    EXPECT_EQ(LocalisedDataName("texture/Tittle/PleaseClick.png"), "texture/Tittle/PleaseClick.png");
}

TEST_F(LanguageTest, ABrokenCatalogueSaysWhereAndKeepsWhatItCanRead) {
    std::ofstream(folder_ / "locale" / "eo.po", std::ios::trunc)
        << "msgid \"Yes\"\nmsgstr \"Jes\"\n\nmsgid \"No\"\nmsgstr \"Ne\n";
    SetLanguage("eo");
    // The capture starts only after SetLanguage, so the check below relies on the report not
    // reaching stderr before the first Tr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Tr("Yes"), "Jes");
    // The broken entry is dropped whole, so the msgid comes back and not the half-read "Ne".
    EXPECT_EQ(Tr("No"), "No");
    FlushDataReport();
    const std::string err = testing::internal::GetCapturedStderr();
    // Here the report names the catalogue by its full path in the data folder, so a translator can
    // find the file.
    EXPECT_NE(err.find((folder_ / "locale" / "eo.po").string() + ":5: the string is not closed"), std::string::npos)
        << err;
}

TEST_F(LanguageTest, AFolderNamedLikeACatalogueIsNoLanguage) {
    // The file has to go first, since a directory cannot be created where a file of that name
    // stands.
    fs::remove(folder_ / "locale" / "eo.po");
    fs::create_directories(folder_ / "locale" / "eo.po");  // a folder by that name: not listed
    EXPECT_EQ(Languages(), (std::vector<std::string>{"en", "ja"}));
    // Choosing it by name must fail in the same way as for a language with no catalogue, and give
    // English.
    SetLanguage("eo");
    EXPECT_EQ(CurrentLanguage(), "en");
}

}  // namespace
