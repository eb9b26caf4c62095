// The menu: moving through a page by keys and pointer, changing values, leaving pages, actions
// that open or close pages while the menu is handling them, and a layout that keeps every row of
// the longest page inside the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu.h"

namespace {

// What a page's actions did, in order: "<item id>:<+1|-1|go>".
struct Log {
    std::vector<std::string> lines;
};

// The action holds the log by pointer, so the Log must outlive every menu that holds the item; the
// tests declare it before the menu. With no step set, left and right have nothing to run here.
MenuItem Button(const std::string& id, Log* log) {
    MenuItem item;
    item.id = item.label = id;
    item.activate = [log, id] { log->lines.push_back(id + ":go"); };
    return item;
}

// The shown text stays "50" whatever is stepped, so only the log tells that a step ran. It records
// the sign of d, not its size: a step of +5 would read ":+1" too.
MenuItem Value(const std::string& id, Log* log) {
    MenuItem item;
    item.kind = MenuItem::Kind::Value;
    item.id = item.label = id;
    item.value = [] { return std::string("50"); };
    item.step = [log, id](int d) { log->lines.push_back(id + (d > 0 ? ":+1" : ":-1")); };
    return item;
}

// The title is the id as well, so an empty id makes a page with an empty title.
MenuPage Page(const std::string& id, std::vector<MenuItem> items) {
    MenuPage page;
    page.id = page.title = id;
    page.items = std::move(items);
    return page;
}

// All the letters land in one pass, whatever their order: "da" is down and accept pressed
// together, not one after the other. An empty string gives a pass with nothing pressed.
MenuInput Keys(const std::string& keys) {
    MenuInput in;
    for (char c : keys) {
        if (c == 'u') in.up = true;
        if (c == 'd') in.down = true;
        if (c == 'l') in.left = true;
        if (c == 'r') in.right = true;
        if (c == 'a') in.accept = true;
        if (c == 'b') in.back = true;
    }
    return in;
}

// The position is cut to whole pixels, so callers aim at least one pixel inside a row's edge: a
// row from y 100.6 aimed at y + 1 gives 101, still within it. The pointer counts as moved on a
// click as well, so one pass can both select a row and work it.
MenuInput Pointer(float x, float y, bool click) {
    MenuInput in;
    in.pointerMoved = true;
    in.pointerX = int(x);
    in.pointerY = int(y);
    in.click = click;
    return in;
}

struct KeyCase {
    const char* name;
    std::vector<std::string> passes;  // one MenuInput a pass, as Keys() letters
    // The row selected after the last pass, counted from 0.
    size_t selected;
    std::vector<std::string> log;
};

TEST(Menu, KeysMoveTheSelectionAndWorkTheItems) {
    const KeyCase cases[] = {
        {"down moves", {"d"}, 1, {}},
        {"up from the first wraps to the last", {"u"}, 2, {}},
        {"down from the last wraps to the first", {"d", "d", "d"}, 0, {}},
        {"accept on a button runs it", {"a"}, 0, {"resume:go"}},
        {"left and right on a button do nothing", {"l", "r"}, 0, {}},
        {"left and right step a value", {"d", "l", "r", "r"}, 1, {"volume:-1", "volume:+1", "volume:+1"}},
        {"accept on a value steps it up", {"d", "a"}, 1, {"volume:+1"}},
        {"nothing pressed changes nothing", {""}, 0, {}},
    };
    for (const KeyCase& c : cases) {
        Log log;
        CMenu menu;
        menu.Open(Page("pause", {Button("resume", &log), Value("volume", &log), Button("quit", &log)}));
        for (const std::string& pass : c.passes) menu.Handle(Keys(pass));
        // Top() is followed on the next line, so a closed menu has to stop the test here.
        ASSERT_TRUE(menu.IsOpen()) << c.name;
        EXPECT_EQ(menu.Top()->selected, c.selected) << c.name;
        EXPECT_EQ(log.lines, c.log) << c.name;
    }
}

TEST(Menu, BackLeavesThePageAndTheLastPageClosesTheMenu) {
    Log log;
    CMenu menu;
    int closed = 0;
    menu.onClose = [&closed] { ++closed; };
    menu.Open(Page("pause", {Button("resume", &log)}));
    menu.Push(Page("options", {Value("volume", &log)}));
    EXPECT_TRUE(menu.Handle(Keys("b")));
    ASSERT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.Top()->id, "pause");
    EXPECT_EQ(closed, 0);
    // The pass that closes the menu still returns true; a pass given to a menu already closed
    // returns false, as checked below.
    EXPECT_TRUE(menu.Handle(Keys("b")));
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(closed, 1);
    // Closed by its owner, the menu does not call back.
    menu.Open(Page("pause", {Button("resume", &log)}));
    menu.Close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(menu.Handle(Keys("a")));
    EXPECT_TRUE(log.lines.empty());
}

TEST(Menu, ThePointerSelectsItsRowAndAClickWorksIt) {
    Log log;
    CMenu menu;
    menu.Open(Page("options", {Button("resume", &log), Value("volume", &log), Button("quit", &log)}));
    // The row is asked of the menu rather than written as numbers, so the layout may change
    // without breaking the test.
    const MenuRect volume = menu.RowRect(1);
    menu.Handle(Pointer(volume.x + 5, volume.y + volume.h / 2, false));
    EXPECT_EQ(menu.Top()->selected, 1u);
    EXPECT_TRUE(log.lines.empty());
    menu.Handle(Pointer(volume.x + 5, volume.y + 1, true));                   // left half: down
    menu.Handle(Pointer(volume.x + volume.w - 5, volume.y + volume.h - 1, true));  // right half: up
    const MenuRect quit = menu.RowRect(2);
    menu.Handle(Pointer(quit.x + quit.w / 2, quit.y + quit.h / 2, true));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"volume:-1", "volume:+1", "quit:go"}));
    // Outside every row: the selection stays and a click does nothing.
    menu.Handle(Pointer(2, 2, true));
    EXPECT_EQ(menu.Top()->selected, 2u);
    EXPECT_EQ(log.lines.size(), 3u);
}

// Each action runs inside Handle and changes the stack that holds its own page, so the item being
// run may be gone before its action returns. Handle must not rely on that page or item afterwards.
TEST(Menu, ActionsMayOpenAndClosePagesWhileTheMenuRunsThem) {
    CMenu menu;
    MenuItem options;
    options.id = options.label = "options";
    MenuItem back;
    back.id = back.label = "back";
    back.activate = [&menu] { menu.Pop(); };
    // Two equal items, so that "da" pops the page whether the move or the accept is handled first.
    options.activate = [&menu, back] { menu.Push(Page("options", {back, back})); };
    MenuItem quit;
    quit.id = quit.label = "quit";
    quit.activate = [&menu] { menu.Close(); };
    MenuItem title;
    title.id = title.label = "title";
    title.activate = [&menu, quit] { menu.Open(Page("title", {quit})); };
    menu.Open(Page("pause", {options, title, quit}));

    menu.Handle(Keys("a"));  // options pushes a page
    ASSERT_EQ(menu.Depth(), 2u);
    menu.Handle(Keys("da"));  // its back pops it
    ASSERT_EQ(menu.Depth(), 1u);
    EXPECT_EQ(menu.Top()->id, "pause");
    // Back on the pause page the selection is still row 0, so one down reaches title. The accept
    // follows in a pass of its own, because here the row it lands on matters.
    menu.Handle(Keys("d"));
    menu.Handle(Keys("a"));  // title replaces the whole stack from inside the page it replaces
    ASSERT_EQ(menu.Depth(), 1u);
    EXPECT_EQ(menu.Top()->id, "title");
    EXPECT_EQ(menu.Top()->selected, 0u);
    menu.Handle(Keys("a"));  // quit closes it
    EXPECT_FALSE(menu.IsOpen());
}

// Records what a draw would put on screen.
class RecordingPainter : public IMenuPainter {
public:
    struct Drawn {
        MenuRect rect;
        std::string text;
        D3DCOLOR color;
    };
    void Box(const MenuRect& rect, D3DCOLOR color) override { boxes.push_back({rect, "", color}); }
    void Text(float x, float y, const std::string& utf8, D3DCOLOR color, float pixelHeight) override {
        // x and y are taken as the top left corner, which turns the text into a rectangle that can
        // be compared with the rows.
        texts.push_back({{x, y, TextWidth(utf8, pixelHeight), pixelHeight}, utf8, color});
    }
    // Half the height for each byte: "value19" at height 20 is 7 * 20 * 0.5 = 70 wide. The labels
    // are ASCII, so bytes and characters agree.
    float TextWidth(const std::string& utf8, float pixelHeight) override { return float(utf8.size()) * pixelHeight * 0.5f; }

    std::vector<Drawn> boxes, texts;
};

// Touching edges count as inside, and 0.01 of a pixel is allowed for float rounding.
bool Inside(const MenuRect& inner, const MenuRect& outer) {
    return inner.x >= outer.x - 0.01f && inner.y >= outer.y - 0.01f && inner.x + inner.w <= outer.x + outer.w + 0.01f &&
           inner.y + inner.h <= outer.y + outer.h + 0.01f;
}

TEST(Menu, ThePageShownFitsTheFrameAndFollowsTheSelection) {
    Log log;
    // The passes below select, with 4 rows, row 1, then 0, then 3; with a single row every move
    // wraps back to row 0.
    for (size_t rows : {1u, 4u, 19u, 30u}) {
        std::vector<MenuItem> items;
        for (size_t i = 0; i < rows; ++i)
            items.push_back(i % 2 ? Value("value" + std::to_string(i), &log) : Button("b" + std::to_string(i), &log));
        CMenu menu;
        menu.Open(Page("options", items));
        // Down once, then up twice: the selection wraps to the last row, which must come into view.
        for (const char* pass : {"d", "u", "u"}) {
            menu.Handle(Keys(pass));
            const size_t selected = menu.Top()->selected;
            RecordingPainter painter;
            menu.Draw(&painter);
            const MenuRect frame{0, 0, 640, 480};
            size_t shown = 0;
            for (size_t i = 0; i < rows; ++i) {
                const MenuRect row = menu.RowRect(i);
                // A height of 0 marks a row that is scrolled out of sight.
                if (row.h == 0) continue;
                ++shown;
                EXPECT_TRUE(Inside(row, frame)) << rows << " rows, row " << i;
                // At the last row this asks for an index one past the end, which RowRect has to
                // accept.
                const MenuRect next = menu.RowRect(i + 1);
                if (next.h > 0) EXPECT_LE(row.y + row.h, next.y + 0.01f) << rows << " rows overlap at " << i;
            }
            EXPECT_EQ(shown, std::min(rows, menu.VisibleRows())) << rows << " rows";
            const MenuRect chosen = menu.RowRect(selected);
            ASSERT_GT(chosen.h, 0) << rows << " rows: the selected row " << selected << " is out of sight";
            bool highlighted = false;
            // The highlight is recognised by exactly the same y and height as the selected row, so
            // Draw and RowRect must compute them alike.
            for (const auto& box : painter.boxes) highlighted = highlighted || (box.rect.y == chosen.y && box.rect.h == chosen.h);
            EXPECT_TRUE(highlighted) << rows << " rows";
            // Each label and value lies inside a row that is shown.
            for (const auto& text : painter.texts) {
                if (text.text == "options") continue;  // the title
                bool inARow = false;
                // Lying in any shown row is enough; the text is not matched to its own row.
                for (size_t i = 0; i < rows; ++i) inARow = inARow || (menu.RowRect(i).h > 0 && Inside(text.rect, menu.RowRect(i)));
                EXPECT_TRUE(inARow) << rows << " rows: \"" << text.text << "\" outside a shown row";
            }
        }
        EXPECT_EQ(menu.Top()->selected, rows == 1 ? 0u : rows - 1) << rows << " rows";
    }
}

TEST(Menu, APageMayStandAtTheFootWithRowsOfItsOwnHeightAndNoTitle) {
    Log log;
    MenuPage page = Page("", {Button("continue", &log), Button("new", &log), Button("quit", &log)});
    // The lower edge of the last row. Three rows of 30 stack up from it, so the first starts at
    // 468 - 90 = 378.
    page.bottom = 468;
    page.rowHeight = 30;
    CMenu menu;
    menu.Open(page);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(menu.RowRect(i).h, 30) << i;
    EXPECT_FLOAT_EQ(menu.RowRect(2).y + menu.RowRect(2).h, 468);
    EXPECT_FLOAT_EQ(menu.RowRect(0).y, 468 - 90);
    RecordingPainter painter;
    menu.Draw(&painter);
    // The count is asserted because the loop below indexes texts by row, which also expects the
    // labels to be drawn in row order.
    ASSERT_EQ(painter.texts.size(), 3u);  // the three labels, no title
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Inside(painter.texts[i].rect, menu.RowRect(i))) << i;
}

}  // namespace
