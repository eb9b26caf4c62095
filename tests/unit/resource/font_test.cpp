// Drawn text: each character lands where the atlas's metrics put it, scaled with the height asked
// for; a character the atlas lacks is drawn as '?'; a broken or missing table or picture gives one
// message naming the file and no text. The generated atlas holds every character the catalogues use.
#include "resource/font.h"

#include <gtest/gtest.h>

#include <fstream>

#include "resource/catalogue.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"
#include "resource_fixture.h"

namespace {

// Edges in screen pixels, with y growing downwards, so top is the smaller y. It serves both for
// what was drawn and for what a test expects.
struct Box {
    float left, top, right, bottom;
};

// Works out where a recorded sprite lands, as the sprite's transform would place it. The source
// rectangle gives only the size; its corners are taken relative to the sprite's centre, sent
// through the transform, and the smallest box around the four results is returned.
Box ScreenBox(const DrawRecord& draw) {
    const float width = float(draw.source.right - draw.source.left);
    const float height = float(draw.source.bottom - draw.source.top);
    // The box starts inside out, so the first corner replaces all four edges and no starting value
    // survives into the result.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (float x : {0.0f, width})
        for (float y : {0.0f, height}) {
            // The centre is subtracted before the transform, because it is the point of the
            // picture that the transform moves into place.
            const D3DXVECTOR3 corner(x - draw.center.x, y - draw.center.y, -draw.center.z);
            D3DXVECTOR3 out;
            D3DXVec3TransformCoord(&out, &corner, &draw.transform);
            box = {std::min(box.left, out.x), std::min(box.top, out.y), std::max(box.right, out.x),
                   std::max(box.bottom, out.y)};
        }
    return box;
}

// A 64 x 32 atlas at 20 pixels: 'A', '?', the space and 'あ'.
constexpr const char* kTable =
    "# a small atlas\n"
    "atlas 64 32 20 16 24\n"
    "U+0041 0 0 10 12 1 -12 11\n"
    "U+003F 10 0 8 12 0 -12 9\n"
    "U+0020 0 0 0 0 0 0 5\n"
    "U+3042 20 0 16 16 2 -14 20\n";

// Gives each test an empty font folder inside the temporary data folder and a CFont with nothing
// loaded. A test writes its atlas, loads it, draws, and then reads the sprites back from the
// recorder.
class FontTest : public ResourceTest {
protected:
    // CFont is shared by the whole process and remembers its last load, even a failed one, so it
    // is reset before the test points the data folder at its own files.
    void SetUp() override {
        ResourceTest::SetUp();
        CFont::Instance()->Reset();
        before_ = DataFolder();
        SetDataFolder(dir.string());
        std::filesystem::create_directories(dir / "font");
    }
    // The font is dropped and the earlier data folder put back before the base class tears down,
    // so later tests do not look for data files in this test's directory.
    void TearDown() override {
        CFont::Instance()->Reset();
        SetDataFolder(before_);
        ResourceTest::TearDown();
    }
    // The default size agrees with the atlas line of kTable. Another size makes the picture
    // contradict its table, and a width of 0 leaves the picture out.
    void WriteAtlas(const std::string& table, int width = 64, int height = 32) {
        WriteText("font/Glyphs.txt", table);
        if (width > 0) WritePicture("font/Glyphs.png", width, height);
    }
    // Copies out the sprite records in the order they were drawn, leaving out records of other
    // kinds.
    std::vector<DrawRecord> Sprites() const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : recorder.records)
            if (r.kind == DrawRecord::Kind::Sprite) out.push_back(r);
        return out;
    }
    // Loads with stderr captured; returns what was said.
    std::string LoadQuietly(bool* loaded) {
        testing::internal::CaptureStderr();
        *loaded = CFont::Instance()->Load(&directX);
        // Repeats are held back until a flush, so flushing inside the capture puts their summary
        // into the returned text and leaves nothing to spill into the next load.
        FlushDataReport();
        return testing::internal::GetCapturedStderr();
    }

    std::string before_;
};

// Checks both halves of a drawn character: the atlas pixels it takes, compared exactly, and the
// place it lands, within a thousandth of a pixel because the transform works in floats.
void ExpectBox(const DrawRecord& d, RECT source, Box screen, const char* what) {
    EXPECT_EQ(d.source.left, source.left) << what;
    EXPECT_EQ(d.source.top, source.top) << what;
    EXPECT_EQ(d.source.right, source.right) << what;
    EXPECT_EQ(d.source.bottom, source.bottom) << what;
    const Box b = ScreenBox(d);
    EXPECT_NEAR(b.left, screen.left, 1e-3f) << what;
    EXPECT_NEAR(b.top, screen.top, 1e-3f) << what;
    EXPECT_NEAR(b.right, screen.right, 1e-3f) << what;
    EXPECT_NEAR(b.bottom, screen.bottom, 1e-3f) << what;
}

TEST_F(FontTest, DrawsEachCharacterWhereItsMetricsSay) {
    WriteAtlas(kTable);
    bool loaded = false;
    const std::string said = LoadQuietly(&loaded);
    ASSERT_TRUE(loaded) << said;
    EXPECT_EQ(said, "");
    // Four different channel values, so that a swapped or dropped channel would show.
    const D3DCOLOR colour = D3DCOLOR_ARGB(200, 10, 20, 30);
    CFont::Instance()->Draw(&directX, 100, 50, "A あ", colour, 20);
    const std::vector<DrawRecord> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 2u);  // the space only moves the pen
    // Baseline at 50 + 16; 'A' one pixel right of the pen, 12 above the baseline.
    ExpectBox(drawn[0], {0, 0, 10, 12}, {101, 54, 111, 66}, "A");
    // The pen at 100 + 11 + 5; 'あ' two right of it and 14 above the baseline.
    ExpectBox(drawn[1], {20, 0, 36, 16}, {118, 52, 134, 68}, "あ");
    for (const DrawRecord& d : drawn) {
        EXPECT_EQ(d.color, colour);
        EXPECT_NE(d.spriteTexture, 0u);
    }
    // The sum of the advances, not the edge of the last picture: 11 + 5 + 20 = 36.
    EXPECT_FLOAT_EQ(CFont::Instance()->Width("A あ", 20), 36);
    EXPECT_FLOAT_EQ(CFont::Instance()->LineHeight(20), 24);
}

// The table is made for 20 pixels, so a height of 40 doubles every metric. The baseline is 50 + 2
// * 16 = 82, 'A' starts at 100 + 2 * 1 = 102 and its top is 82 - 2 * 12 = 58. The second line goes
// back to x = 100 and lies 2 * 24 = 48 lower.
TEST_F(FontTest, ScalesWithTheHeightAskedForAndStartsNewLinesBelow) {
    WriteAtlas(kTable);
    ASSERT_TRUE(CFont::Instance()->Load(&directX));
    CFont::Instance()->Draw(&directX, 100, 50, "A\nA", 0xFFFFFFFF, 40);
    const std::vector<DrawRecord> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 2u);
    ExpectBox(drawn[0], {0, 0, 10, 12}, {102, 58, 122, 82}, "A at twice the size");
    ExpectBox(drawn[1], {0, 0, 10, 12}, {102, 106, 122, 130}, "A on the second line, 48 lower");
    // Two advances of 11 at twice the size, 2 * 11 * 2 = 44, against 22 for the second line.
    EXPECT_FLOAT_EQ(CFont::Instance()->Width("AA\nA", 40), 44);  // the widest line
    EXPECT_FLOAT_EQ(CFont::Instance()->LineHeight(40), 48);
}

// Each undecodable byte becomes a '?' of its own, so the cut-off character gives two and the text
// gives five sprites. The pen stands at 0, 9, 20, 29 and 38. The literal is split before 'A'
// because A is a hex digit and would otherwise be read as part of the escape \xA9.
TEST_F(FontTest, ACharacterTheAtlasLacksIsDrawnAsAQuestionMark) {
    WriteAtlas(kTable);
    ASSERT_TRUE(CFont::Instance()->Load(&directX));
    // é is not in the atlas; 0xFF and a cut-off three-byte character are not UTF-8.
    CFont::Instance()->Draw(&directX, 0, 0, "\xC3\xA9" "A\xFF" "\xE3\x81", 0xFFFFFFFF, 20);
    const std::vector<DrawRecord> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 5u);
    ExpectBox(drawn[0], {10, 0, 18, 12}, {0, 4, 8, 16}, "é as ?");
    ExpectBox(drawn[1], {0, 0, 10, 12}, {10, 4, 20, 16}, "A after ?'s advance of 9");
    ExpectBox(drawn[2], {10, 0, 18, 12}, {20, 4, 28, 16}, "0xFF as ?");
    ExpectBox(drawn[3], {10, 0, 18, 12}, {29, 4, 37, 16}, "a lone lead byte as ?");
    ExpectBox(drawn[4], {10, 0, 18, 12}, {38, 4, 46, 16}, "a lone continuation byte as ?");
    EXPECT_FLOAT_EQ(CFont::Instance()->Width("\xC3\xA9", 20), 9);
}

// One way to spoil the atlas, with a part of the message it must produce. The picture is always 32
// high, so only its width varies.
struct BrokenCase {
    const char* name;
    std::string table;  // empty: no table file at all
    int pictureWidth;   // 0: no picture
    std::string said;   // what the one message holds
};

TEST_F(FontTest, ABrokenAtlasGivesOneMessageAndNoText) {
    const std::string path = (dir / "font" / "Glyphs.txt").string();
    const std::string picture = (dir / "font" / "Glyphs.png").string();
    const std::string head = "atlas 64 32 20 16 24\nU+003F 10 0 8 12 0 -12 9\n";
    const BrokenCase cases[] = {
        {"no table", "", 64, path + ": file not found"},
        {"empty table", "\n", 64, path + ": no atlas line"},
        {"a character first", "U+003F 10 0 8 12 0 -12 9\natlas 64 32 20 16 24\n", 64,
         path + ":1: a character before the atlas line"},
        {"the atlas line short", "atlas 64 32 20\n", 64, path + ":1: the atlas line is"},
        {"a huge picture", "atlas 99999 32 20 16 24\n", 64, path + ":1: the picture's size must be"},
        {"a second atlas line", head + "atlas 64 32 20 16 24\n", 64, path + ":3: a second atlas line"},
        {"a box past the right edge", head + "U+0041 60 0 10 12 1 -12 11\n", 64,
         path + ":3: the box 60,0 10 x 12 lies outside the 64 x 32 picture"},
        {"a box past the bottom", head + "U+0041 0 30 10 12 1 -12 11\n", 64, path + ":3: the box 0,30"},
        {"a negative box", head + "U+0041 0 0 -1 12 1 -12 11\n", 64, path + ":3: the box"},
        {"a word for a number", head + "U+0041 0 0 ten 12 1 -12 11\n", 64, path + ":3: a character's line is"},
        {"a missing field", head + "U+0041 0 0 10 12 1 -12\n", 64, path + ":3: a character's line is"},
        {"beyond Unicode", head + "U+110000 0 0 1 1 0 0 1\n", 64, path + ":3: \"U+110000\" is not a character"},
        {"not a character", head + "glyph 0 0 1 1 0 0 1\n", 64, path + ":3: \"glyph\" is neither"},
        {"twice", head + "U+003F 10 0 8 12 0 -12 9\n", 64, path + ":3: the character U+003F is given twice"},
        {"an absurd advance", head + "U+0041 0 0 10 12 1 -12 1e30\n", 64, path + ":3: the advance or offsets"},
        {"no question mark", "atlas 64 32 20 16 24\nU+0041 0 0 10 12 1 -12 11\n", 64, path + ": no '?'"},
        {"no picture", kTable, 0, picture + ": file not found"},
        {"a picture of another size", kTable, 32, picture + ": the picture is 32 x 32, its table " + path + " says 64 x 32"},
    };
    for (const BrokenCase& c : cases) {
        // Both files go first, so a case that leaves one out does not find the one written by the
        // case before. Removing a file that is not there is no error.
        std::filesystem::remove(dir / "font" / "Glyphs.txt");
        std::filesystem::remove(dir / "font" / "Glyphs.png");
        if (!c.table.empty()) WriteText("font/Glyphs.txt", c.table);
        if (c.pictureWidth > 0) WritePicture("font/Glyphs.png", c.pictureWidth, 32);
        CFont::Instance()->Reset();
        // Textures are kept by name and every case uses the same picture name, so without this a
        // picture from an earlier case could stand in for a missing or resized one.
        CTextureManager::Instance()->Reset();
        recorder.records.clear();
        // Starts as the opposite of what is expected, so the false must come from Load.
        bool loaded = true;
        const std::string said = LoadQuietly(&loaded);
        EXPECT_FALSE(loaded) << c.name;
        // Each message ends in a newline, so counting newlines counts messages, including any
        // summary from the flush.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        // Read once: asking again says nothing more, and nothing is drawn or measured.
        bool again = true;
        EXPECT_EQ(LoadQuietly(&again), "") << c.name;
        EXPECT_FALSE(again) << c.name;
        CFont::Instance()->Draw(&directX, 0, 0, "A?", 0xFFFFFFFF, 20);
        EXPECT_TRUE(Sprites().empty()) << c.name;
        EXPECT_EQ(CFont::Instance()->Width("A?", 20), 0) << c.name;
        EXPECT_EQ(CFont::Instance()->LineHeight(20), 0) << c.name;
    }
}

// The atlas the generator made: every printable ASCII and Latin-1 character, and every character
// of the shipped catalogue's translations, has a glyph of its own.
TEST_F(FontTest, TheGeneratedAtlasHoldsEveryCharacterTheCataloguesUse) {
    // The atlas is generated data and may not have been built, in which case the test is skipped
    // rather than failed.
    if (!std::filesystem::exists(std::filesystem::path(SM_DATA_DIR) / "font" / "Glyphs.txt"))
        GTEST_SKIP() << "no generated data in " << SM_DATA_DIR;
    // Replaces the temporary folder from SetUp; TearDown still restores the one saved before it.
    SetDataFolder(SM_DATA_DIR);
    ASSERT_TRUE(CFont::Instance()->Load(&directX));
    EXPECT_EQ(CFont::Instance()->AtlasPixelHeight(), 24);
    // GlyphFor hands back the glyph of '?' for a character the atlas lacks, so comparing pointers
    // with this one reveals a gap. '?' itself has to be left out of the comparisons.
    const CFont::Glyph* question = CFont::Instance()->GlyphFor('?');
    for (uint32_t c = 0x21; c <= 0x7E; ++c)
        if (c != '?') EXPECT_NE(CFont::Instance()->GlyphFor(c), question) << "U+" << std::hex << c;
    for (uint32_t c = 0xA1; c <= 0xFF; ++c) EXPECT_NE(CFont::Instance()->GlyphFor(c), question) << "U+" << std::hex << c;

    std::ifstream in(std::string(SM_SOURCE_DIR) + "/po/ja.po", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PoCatalogue po;
    ASSERT_EQ(ParsePo(text, "ja.po", &po), 0);
    int characters = 0;
    for (const auto& [id, translation] : po.messages)
        for (size_t at = 0; at < translation.size();) {
            // NextCodePoint moves the position past what it read; the loop has no step of its own
            // and ends only through this.
            const uint32_t code = NextCodePoint(translation, &at);
            ++characters;
            if (code != '?') EXPECT_NE(CFont::Instance()->GlyphFor(code), question) << translation << " U+" << std::hex << code;
        }
    // Without a minimum, a catalogue that yielded no translations would pass the loop above
    // unchecked.
    EXPECT_GT(characters, 100);
    // A Japanese line is drawn one sprite a character, none of them the '?'.
    CFont::Instance()->Draw(&directX, 0, 0, "日本語", 0xFFFFFFFF, 24);
    const std::vector<DrawRecord> drawn = Sprites();
    ASSERT_EQ(drawn.size(), 3u);
    for (const DrawRecord& d : drawn) EXPECT_NE(d.source.left, question->x);
}

}  // namespace
