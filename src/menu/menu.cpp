/*
 * Keeps a stack of menu pages, turns a pass of input into a moved selection, a value step or an
 * action, and paints the top page. The layout is worked out from the page on each call: TitleRect
 * fixes the top and RowRect counts down from it. Handle and Draw both use these, so a click meets
 * the row that was drawn. FollowSelection sets the scroll window after a push or a moved
 * selection, before rows are measured.
 */
#include "menu/menu.h"

#include <algorithm>
#include <utility>

namespace {

// The column stands in the middle of the 640 x 480 frame; a page of many rows packs them closer.
constexpr float kFrameWidth = 640, kFrameHeight = 480;
constexpr float kColumnWidth = 440;
constexpr float kTitleHeight = 44;
constexpr float kTitleGap = 14;
constexpr float kMaxRowHeight = 40, kMinRowHeight = 20;
constexpr float kMargin = 24;  // above the title and below the last row, at the most packed
constexpr float kTextPadding = 12;

constexpr D3DCOLOR kPanel = D3DCOLOR_ARGB(170, 10, 12, 24);
constexpr D3DCOLOR kSelected = D3DCOLOR_ARGB(200, 196, 170, 96);
constexpr D3DCOLOR kTitleColour = D3DCOLOR_ARGB(255, 236, 226, 200);
constexpr D3DCOLOR kLabel = D3DCOLOR_ARGB(255, 222, 222, 222);
constexpr D3DCOLOR kLabelSelected = D3DCOLOR_ARGB(255, 20, 16, 8);

// 480 - 48 - 44 - 14 = 374 pixels, which at the least height of 20 holds 18 rows. The title's
// share is taken off even for a page without one.
constexpr float kRowsRoom = kFrameHeight - 2 * kMargin - kTitleHeight - kTitleGap;
constexpr size_t kMaxVisibleRows = size_t(kRowsRoom / kMinRowHeight);

size_t Visible(size_t rows) { return std::min(rows, kMaxVisibleRows); }

// A fixed rowHeight wins outright. Otherwise the room is shared out and clamped: 5 rows would get
// 74.8 and are cut to 40, 12 rows get about 31, and 18 or more get about 20.8.
float RowHeight(const MenuPage& page) {
    if (page.rowHeight > 0) return page.rowHeight;
    const size_t rows = page.items.size();
    if (rows == 0) return kMaxRowHeight;
    return std::clamp(kRowsRoom / float(Visible(rows)), kMinRowHeight, kMaxRowHeight);
}

// The title's row and the gap under it; nothing for a page without a title.
float TitleBlock(const MenuPage& page) { return page.title.empty() ? 0 : kTitleHeight + kTitleGap; }

}  // namespace

void CMenu::Open(MenuPage page) {
    pages_.clear();
    Push(std::move(page));
}

void CMenu::Push(MenuPage page) {
    // A start selection past the end falls on the last row: 9 on a page of 5 becomes 4. An empty
    // page is left alone, as size() - 1 would wrap round.
    if (!page.items.empty()) page.selected = std::min(page.selected, page.items.size() - 1);
    pages_.push_back(std::move(page));
    FollowSelection();
}

size_t CMenu::VisibleRows() const { return pages_.empty() ? 0 : Visible(pages_.back().items.size()); }

// Shifts the window by the least that shows the selection: with 30 rows, 18 shown and first at 0,
// selecting row 20 gives first 3, so rows 3 to 20 show. The final cap, 12 here, matters to Draw,
// which indexes the items from first without a check.
void CMenu::FollowSelection() {
    if (pages_.empty()) return;
    MenuPage& page = pages_.back();
    const size_t visible = VisibleRows();
    if (visible == 0) return;
    if (page.selected < page.first) page.first = page.selected;
    if (page.selected >= page.first + visible) page.first = page.selected + 1 - visible;
    page.first = std::min(page.first, page.items.size() - visible);
}

void CMenu::Pop() {
    if (pages_.empty()) return;
    pages_.pop_back();
    if (pages_.empty() && onClose) {
        // onClose may open another menu on this one; it runs on a copy that outlives that.
        auto closed = onClose;
        closed();
    }
}

void CMenu::Close() { pages_.clear(); }

MenuRect CMenu::TitleRect() const {
    if (pages_.empty()) return {};
    const MenuPage& page = pages_.back();
    const float height = TitleBlock(page) + RowHeight(page) * float(Visible(page.items.size()));
    // A titled page of 5 rows is 58 + 200 = 258 high and starts at 111. A page too tall for its
    // place starts at the margin and runs past `bottom` instead.
    const float top = page.bottom > 0 ? std::max(kMargin, page.bottom - height)
                                      : std::max(kMargin, (kFrameHeight - height) / 2);
    return {(kFrameWidth - kColumnWidth) / 2, top, kColumnWidth, page.title.empty() ? 0 : kTitleHeight};
}

MenuRect CMenu::RowRect(size_t index) const {
    if (pages_.empty()) return {};
    const MenuPage& page = pages_.back();
    const size_t rows = page.items.size();
    // An empty rectangle contains no point, so the pointer can't hit a hidden row.
    if (index < page.first || index >= page.first + Visible(rows)) return {};
    const MenuRect title = TitleRect();
    const float h = RowHeight(page);
    return {title.x, title.y + TitleBlock(page) + h * float(index - page.first), title.w, h};
}

float CMenu::RowTextHeight() const {
    if (pages_.empty()) return 14.0f;
    return std::max(14.0f, RowHeight(pages_.back()) * 0.62f);
}

// Needs an open page, as it takes pages_.back() unchecked. A Value item without a step falls
// through to `activate`.
void CMenu::Activate(size_t index, int direction) {
    MenuPage& page = pages_.back();
    if (index >= page.items.size()) return;
    const MenuItem& item = page.items[index];
    // The action may push, pop or replace pages: it runs on a copy, and nothing of the page is
    // touched after it.
    if (item.kind == MenuItem::Kind::Value && item.step) {
        auto step = item.step;
        step(direction);
    } else if (item.activate) {
        auto activate = item.activate;
        activate();
    }
}

bool CMenu::Handle(const MenuInput& input) {
    if (pages_.empty() || !input.Any()) return false;
    MenuPage& page = pages_.back();
    const size_t count = page.items.size();
    const size_t before = page.selected;

    // Comes before the return for an empty page, so a page without items can still be left.
    if (input.back) {
        Pop();
        return true;
    }
    if (count == 0) return false;

    bool changed = false;
    // A resting pointer is ignored; otherwise it would pull the selection back to its row on each
    // key press.
    if (input.pointerMoved || input.click) {
        for (size_t i = 0; i < count; ++i) {
            if (RowRect(i).Contains(float(input.pointerX), float(input.pointerY))) {
                page.selected = i;
                break;
            }
        }
    }
    // Adding count first keeps the unsigned value from dropping below zero: row 0 of 5 goes to (0
    // + 5 - 1) % 5 = 4.
    if (input.up) page.selected = (page.selected + count - 1) % count;
    if (input.down) page.selected = (page.selected + 1) % count;
    changed = page.selected != before;
    FollowSelection();

    const size_t selected = page.selected;
    const MenuItem::Kind kind = page.items[selected].kind;
    // Tested again because the click may lie outside the rows, or an up or down in the same pass
    // may have moved the selection off the pointer's row.
    if (input.click && RowRect(selected).Contains(float(input.pointerX), float(input.pointerY))) {
        const MenuRect row = RowRect(selected);
        // Rows run from x = 100 to 540, so on a value 319 lowers and 320 raises.
        const int direction = (kind == MenuItem::Kind::Value && input.pointerX < row.x + row.w / 2) ? -1 : 1;
        Activate(selected, direction);
        return true;
    }
    if (input.accept) {
        Activate(selected, 1);
        return true;
    }
    if ((input.left || input.right) && kind == MenuItem::Kind::Value) {
        Activate(selected, input.left ? -1 : 1);
        return true;
    }
    return changed;
}

void CMenu::Draw(IMenuPainter* painter) const {
    if (pages_.empty() || !painter) return;
    const MenuPage& page = pages_.back();
    const MenuRect title = TitleRect();
    const size_t visible = VisibleRows();
    const MenuRect last = RowRect(visible == 0 ? 0 : page.first + visible - 1);
    const MenuRect panel{title.x - kTextPadding, title.y - kTextPadding, title.w + 2 * kTextPadding,
                         last.y + last.h - title.y + 2 * kTextPadding};
    painter->Box(panel, kPanel);
    if (visible < page.items.size()) {
        // The scroll bar: the panel's right edge, with the shown part of the page marked.
        const float top = RowRect(page.first).y, height = last.y + last.h - top;
        // With 30 rows, 18 shown and first at 3, a track 374 high gets a mark about 224 high,
        // starting about 37 below its top.
        const float n = float(page.items.size());
        painter->Box({panel.x + panel.w - 6, top, 4, height}, kPanel);
        painter->Box({panel.x + panel.w - 6, top + height * float(page.first) / n, 4, height * float(visible) / n},
                     kSelected);
    }

    if (!page.title.empty()) {
        const float titleText = kTitleHeight * 0.7f;
        painter->Text(title.x + (title.w - painter->TextWidth(page.title, titleText)) / 2,
                      title.y + (title.h - titleText) / 2, page.title, kTitleColour, titleText);
    }

    const float text = RowTextHeight();
    for (size_t i = page.first; i < page.first + visible; ++i) {
        const MenuItem& item = page.items[i];
        const MenuRect row = RowRect(i);
        const bool selected = i == page.selected;
        if (selected) painter->Box(row, kSelected);
        const D3DCOLOR colour = selected ? kLabelSelected : kLabel;
        const float y = row.y + (row.h - text) / 2;
        if (!item.value) {
            painter->Text(row.x + (row.w - painter->TextWidth(item.label, text)) / 2, y, item.label, colour, text);
            continue;
        }
        painter->Text(row.x + kTextPadding, y, item.label, colour, text);
        const std::string value = item.kind == MenuItem::Kind::Value ? "< " + item.value() + " >" : item.value();
        painter->Text(row.x + row.w - kTextPadding - painter->TextWidth(value, text), y, value, colour, text);
    }
}
