// CMenu: the menus a player works over a held picture (the pause menu, the options, the title's
// room choice). A menu is a stack of pages; a page is a column of items, one of them selected.
// The keyboard, the mouse and the gamepad all arrive as one MenuInput a pass: up and down move
// the selection (wrapping round), left and right change the selected item's value, accept
// activates it, back leaves the page (leaving the last page closes the menu), the pointer selects
// the row it is over and a click there activates it (on a value, the left half of the row lowers
// it and the right half raises it). A page with more rows than the frame holds shows a window of
// them that follows the selection, with a bar at its side.
//
// The menu knows nothing of what its items do: whoever builds a page gives each item its value
// and its actions as functions. An action may push, pop or close pages of this same menu; the
// menu is left in a sound state whatever it does. Drawing goes through IMenuPainter, so the
// layout can be checked without a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render_types.h"

// One pass of the player's input, as edges: each flag is set in the pass the key went down.
struct MenuInput {
    bool up = false, down = false, left = false, right = false;
    bool accept = false, back = false;
    bool pointerMoved = false;  // the pointer is at (pointerX, pointerY), 640 x 480 frame pixels
    int pointerX = 0, pointerY = 0;
    bool click = false;  // the left button went down at the pointer

    bool Any() const { return up || down || left || right || accept || back || pointerMoved || click; }
};

struct MenuItem {
    enum class Kind {
        Button,  // accept runs `activate`
        Value,   // left and right run `step` with -1 / +1; accept steps +1
        Key,     // accept runs `activate` (which waits for the new key)
    };
    Kind kind = Kind::Button;
    std::string id;     // stable, for the trace and the tests ("resume", "music-volume")
    std::string label;  // as shown, already in the player's language
    std::function<std::string()> value;  // shown on the right; none for a plain button
    std::function<void(int)> step;
    std::function<void()> activate;
};

struct MenuPage {
    std::string id;  // "pause", "options", "rooms"...
    std::string title;
    std::vector<MenuItem> items;
    size_t selected = 0;
    size_t first = 0;  // the first row shown, when the page has more rows than the frame holds
    // Where it stands: by default in the middle of the frame, its rows as tall as fit (up to 40);
    // with `bottom` set its last row ends there, with `rowHeight` set its rows are that tall (the
    // title's menu, under the title word). A page without a title has no title row.
    float bottom = 0;
    float rowHeight = 0;
};

struct MenuRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class IMenuPainter {
public:
    virtual ~IMenuPainter() = default;
    virtual void Box(const MenuRect& rect, D3DCOLOR color) = 0;
    // (x, y) is the top-left of the line; pixelHeight the line's height.
    virtual void Text(float x, float y, const std::string& utf8, D3DCOLOR color, float pixelHeight) = 0;
    virtual float TextWidth(const std::string& utf8, float pixelHeight) = 0;
};

class CMenu {
public:
    // Replaces whatever is open with this one page.
    void Open(MenuPage page);
    void Push(MenuPage page);
    // Leaves the top page; leaving the last one closes the menu (and calls onClose).
    void Pop();
    void Close();
    bool IsOpen() const { return !pages_.empty(); }
    const MenuPage* Top() const { return pages_.empty() ? nullptr : &pages_.back(); }
    MenuPage* Top() { return pages_.empty() ? nullptr : &pages_.back(); }
    size_t Depth() const { return pages_.size(); }
    // The open pages, the top one last.
    std::vector<MenuPage>& Pages() { return pages_; }

    // One pass of input; true when the menu changed in any way that shows (redraw it).
    bool Handle(const MenuInput& input);
    void Draw(IMenuPainter* painter) const;

    // Where the top page's rows stand: drawing and the pointer's hit test share them. A row
    // scrolled out of sight has an empty rectangle.
    MenuRect RowRect(size_t index) const;
    size_t VisibleRows() const;
    MenuRect TitleRect() const;
    float RowTextHeight() const;

    // Called when the menu closes by itself (back on its last page), not by Close().
    std::function<void()> onClose;

private:
    void Activate(size_t index, int direction);
    void FollowSelection();

    std::vector<MenuPage> pages_;
};
