/*
 * The menu bar: titles on one row, each opening a drop-down list, whose
 * items may open submenus. Alt-letters, arrows, hot letters and clicks
 * move and choose; the chosen item's command is given back.
 */
#include <algorithm>

#include "screen/key_queue.h"
#include "screen/kit.h"
#include "screen/kit_loop.h"
#include "screen/mouse_zones.h"
#include "screen/popup_frame.h"
#include "screen/window_model.h"

using namespace kit;

namespace {

// Runs a menu as nested loops that pass Action values upwards. menu_bar_run draws the bar and
// opens one title's list at a time; run_list shows a list, reads keys and has list_key turn each
// into an Action. Choosing an item with a submenu calls run_list again through activate, so each
// open submenu is one more level of recursion. All levels share one BarRun, whose title only
// menu_bar_run changes, and an Action that is not meant for a list closes it and goes on to its
// caller.
constexpr int TITLE_ZONE = 500; // zone keys of the titles; items are 0 ..
constexpr int TITLE_GAP = 2;

int upper(int c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// Gives 0 when the title has neither an Alt letter nor a hot letter. The casts to unsigned char
// keep bytes above 127 from turning negative.
char title_letter(const MenuTitle& t) {
    if (t.alt_letter) return static_cast<char>(upper(static_cast<unsigned char>(t.alt_letter)));
    int hot = hot_index(t.caption);
    return hot < 0 ? 0 : static_cast<char>(upper(static_cast<unsigned char>(t.caption[hot])));
}

// Drawing, click zones and list positions all take their columns from here, so they agree.
// Disabled titles take up room too. Captions "File" and "Edit" start at 0 and 6: four characters
// and the gap of 2.
std::vector<int> title_columns(const MenuBar& bar) {
    std::vector<int> columns;
    int col = 0;
    for (const MenuTitle& t : bar.titles) {
        columns.push_back(col);
        col += static_cast<int>(t.caption.size()) + TITLE_GAP;
    }
    return columns;
}

// Dark grey on the colour's background: disabled entries.
int dim_of(int attr) {
    // The mask keeps three background bits and drops the foreground: 0x1F becomes 0x18.
    return (attr & 0x70) | 0x08;
}

// A command of 0 is enough for an item with a submenu, as it opens a list instead of giving a
// command.
bool selectable(const MenuItem& item) {
    return !item.caption.empty() && item.enabled && (item.command > 0 || !item.submenu.empty());
}

// BACK: a submenu closed, its list goes on; BACK_OUT: this list closes
// and goes back to its parent.
enum ActionKind { CHOSEN, CLOSE, BACK, BACK_OUT, PREVIOUS_TITLE, NEXT_TITLE, GOTO_TITLE };
// `value` is a command for CHOSEN and a title index for GOTO_TITLE; the other kinds do not use it.
struct Action {
    ActionKind kind = CLOSE;
    int value = 0;
    bool mouse = false;
};

// Holds references, so the bar and the exit keys must outlive the run. The bar's window is kept by
// id because the lists become the current window while they are open.
struct BarRun {
    MenuBar& bar;
    int bar_window;
    int title = 0;
    const std::vector<int>& exit_keys;
    PopupColors colors;
};

// May be called with any window current, as the push and pop put it back. A `highlighted` of -1
// draws the bar with no title marked.
void draw_bar(const BarRun& run, int highlighted) {
    win_push();
    win_select(run.bar_window);
    menu_bar_draw(run.bar, run.colors.normal, run.colors.bright);
    if (highlighted >= 0) {
        std::vector<int> cols = title_columns(run.bar);
        const MenuTitle& t = run.bar.titles[static_cast<size_t>(highlighted)];
        print_hot(0, cols[static_cast<size_t>(highlighted)], run.colors.reverse,
                  hot_on(run.colors.reverse, run.colors.bright), t.caption);
    }
    win_pop();
}

// Zones of a list: anywhere (outside), the titles, then the items.
void list_zones(const BarRun& run, const std::vector<MenuItem>& items) {
    // draw_list comes here on every redraw; without clearing, the zones would pile up and those of
    // another list would linger.
    zones_clear();
    mouse_zone_add_abs(0, 0, screen_rows() - 1, screen_cols() - 1, KEY_CLICK_OUTSIDE);
    const Window* bw = window_at(run.bar_window);
    if (bw) {
        int r0, c0;
        text_origin(*bw, &r0, &c0);
        std::vector<int> cols = title_columns(run.bar);
        // Absolute coordinates, because the current window is now the list and not the bar. Title
        // 2 gets key -2502, which zone_item turns into 502 and clicked() into title 2 again.
        for (size_t i = 0; i < run.bar.titles.size(); ++i)
            mouse_zone_add_abs(r0, c0 + cols[i], r0,
                               c0 + cols[i] + static_cast<int>(run.bar.titles[i].caption.size()) -
                                   1,
                               ZONE_KEY_BASE - TITLE_ZONE - static_cast<int>(i));
    }
    // Relative to the current window, which must be the list's own. Separators and disabled items
    // get no zone, so a click there counts as one outside the list.
    for (size_t i = 0; i < items.size(); ++i)
        if (selectable(items[i]))
            mouse_zone_add(static_cast<int>(i), 0, static_cast<int>(i), win_cols() - 1,
                           ZONE_KEY_BASE - static_cast<int>(i));
}

void draw_list(const BarRun& run, const std::vector<MenuItem>& items, int current) {
    const PopupColors& c = run.colors;
    int id = current_id();
    const Window& w = current_window();
    for (size_t i = 0; i < items.size(); ++i) {
        int r = static_cast<int>(i);
        const MenuItem& item = items[i];
        // put_cell counts rows from the window's border, win_fill from the text area inside it,
        // hence r + 1 here and r below.
        if (item.caption.empty()) { // a separator joins the frame
            put_cell(id, r + 1, 0, 0xC3, w.border);
            for (int x = 1; x < w.width() - 1; ++x)
                put_cell(id, r + 1, x, 0xC4, w.border);
            put_cell(id, r + 1, w.width() - 1, 0xB4, w.border);
            continue;
        }
        bool on = r == current;
        int attr = on ? c.reverse : c.normal;
        win_fill(r, 0, win_cols(), ' ', attr);
        if (selectable(item))
            print_hot(r, 1, attr, on ? hot_on(c.reverse, c.bright) : c.bright, item.caption);
        else
            win_print(r, 1, dim_of(attr), item.caption);
    }
    list_zones(run, items);
}

// Tries each item once, ending with `from` itself, so a lone selectable item is found again.
// Adding count before the last % keeps the index from going negative: with 5 items, from 0 and
// step -1, -1 becomes 4. Gives -1 when nothing can be selected; an empty list never reaches the
// division.
int step_selectable(const std::vector<MenuItem>& items, int from, int step) {
    int count = static_cast<int>(items.size());
    for (int n = 1; n <= count; ++n) {
        int i = ((from + step * n) % count + count) % count;
        if (selectable(items[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

// One open list: its items, place and highlighted item.
struct List {
    BarRun& run;
    const std::vector<MenuItem>& items;
    int top, left, width, depth;
    int current = -1;
};

// Declared ahead because activate and run_list call each other.
Action run_list(BarRun& run, const std::vector<MenuItem>& items, int top, int left, int depth);

// Chooses an item: its command, or what its submenu ends with.
Action activate(List& list, int item, bool mouse) {
    list.current = item;
    const MenuItem& chosen = list.items[static_cast<size_t>(item)];
    if (chosen.submenu.empty()) return Action{CHOSEN, chosen.command, mouse};
    // Redrawn first so that the parent shows this item highlighted while the submenu is open, also
    // after a click or a hot letter.
    draw_list(list.run, list.items, item);
    // The submenu's top border goes on the chosen item's row and its left edge over the list's
    // last two columns. For a list at top 1, left 0, width 12, item 2 opens its submenu at row 4,
    // column 10.
    return run_list(list.run, chosen.submenu, list.top + item + 1, list.left + list.width - 2,
                    list.depth + 1);
}

// A click on a zone of the list or of the bar; BACK: the list stays open.
Action clicked(List& list, int zone) {
    if (zone >= TITLE_ZONE) {
        int title = zone - TITLE_ZONE;
        // A click on the title that is already open closes the menu; its Alt key, in list_key,
        // leaves it open.
        return title == list.run.title ? Action{CLOSE} : Action{GOTO_TITLE, title};
    }
    if (zone < static_cast<int>(list.items.size()) &&
        selectable(list.items[static_cast<size_t>(zone)]))
        return activate(list, zone, true);
    return Action{BACK};
}

// What a key does in a list; BACK from here means: stay in the list.
Action list_key(List& list, int key, bool mouse) {
    const std::vector<MenuItem>& items = list.items;
    bool sub = list.depth > 0;
    // Tested before the exit keys, so Esc in a submenu goes back one list even when the caller
    // lists Esc among them.
    if (key == VK_ESC || key == KEY_CLICK_OUTSIDE) return Action{sub ? BACK_OUT : CLOSE};
    if (exit_place(list.run.exit_keys, key) >= 0) return Action{CLOSE};
    if (is_zone_key(key)) return clicked(list, zone_item(key));
    int title = menu_bar_find_alt(list.run.bar, key);
    if (title >= 0) return title == list.run.title ? Action{BACK} : Action{GOTO_TITLE, title};
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        // With nothing selectable, `current` stays -1 and the key does nothing.
        if (list.current >= 0)
            list.current = step_selectable(items, list.current, key == VK_UP ? -1 : 1);
        return Action{BACK};
    case VK_HOME:
        // Starting from -1 makes item 0 the first one tried; for End, starting from 0 and stepping
        // back makes it the last item.
        list.current = step_selectable(items, -1, 1);
        return Action{BACK};
    case VK_END:
        list.current = step_selectable(items, 0, -1);
        return Action{BACK};
    case VK_LEFT:
        return Action{sub ? BACK_OUT : PREVIOUS_TITLE};
    case VK_SHIFT_TAB:
        return Action{PREVIOUS_TITLE};
    case VK_RIGHT:
    case VK_TAB:
        // Goes to the next title from a submenu as well; Right does not open a submenu.
        return Action{NEXT_TITLE};
    case VK_ENTER:
        return list.current >= 0 ? activate(list, list.current, mouse) : Action{BACK};
    default:
        break;
    }
    // Comes after the moving keys. When two items share a hot letter, the upper one is taken.
    for (size_t i = 0; i < items.size(); ++i)
        if (selectable(items[i]) && is_hot_key(items[i].caption, key))
            return activate(list, static_cast<int>(i), mouse);
    key_error();
    return Action{BACK};
}

Action run_list(BarRun& run, const std::vector<MenuItem>& items, int top, int left, int depth) {
    int width = 0;
    for (const MenuItem& item : items)
        width = std::max(width, static_cast<int>(item.caption.size()));
    // Two border columns and a blank on each side of the text: a longest caption of 8 gives a
    // width of 12.
    width += 4;
    int height = static_cast<int>(items.size()) + 2;
    Popup box(top, left, height, width, {}, &run.colors);
    if (!box.id) return Action{CLOSE};
    List list{run, items, top, left, width, depth, step_selectable(items, -1, 1)};
    for (;;) {
        draw_list(run, items, list.current);
        int key = key_wait();
        // Going round again redraws the list and its zones and keeps the highlighted item.
        if (key == VK_RESIZE) continue;
        Action a = list_key(list, key_as_alt(key), last_key_from_mouse());
        // Handed on as BACK so that just this list closes: the parent takes BACK as a sign to go
        // on. BACK_OUT itself would close the parent too.
        if (a.kind == BACK_OUT) return Action{BACK};
        if (a.kind != BACK) return a;
    }
}

// The same search as step_selectable, over enabled titles; -1 when all are disabled.
int step_title(const MenuBar& bar, int from, int step) {
    int count = static_cast<int>(bar.titles.size());
    for (int n = 1; n <= count; ++n) {
        int i = ((from + step * n) % count + count) % count;
        if (bar.titles[static_cast<size_t>(i)].enabled) return i;
    }
    return -1;
}

} // namespace

void menu_bar_draw(const MenuBar& bar, int normal_attr, int hot_attr) {
    win_fill(0, 0, win_cols(), ' ', normal_attr);
    std::vector<int> cols = title_columns(bar);
    for (size_t i = 0; i < bar.titles.size(); ++i) {
        const MenuTitle& t = bar.titles[i];
        if (t.enabled)
            print_hot(0, cols[i], normal_attr, hot_attr, t.caption);
        else
            win_print(0, cols[i], dim_of(normal_attr), t.caption);
    }
}

int menu_bar_find_alt(const MenuBar& bar, int key) {
    char letter = alt_letter(key);
    // Needed because title_letter gives 0 for a title without a letter, which would otherwise
    // match every key that is not an Alt letter.
    if (!letter) return -1;
    for (size_t i = 0; i < bar.titles.size(); ++i)
        if (bar.titles[i].enabled && title_letter(bar.titles[i]) == letter)
            return static_cast<int>(i);
    return -1;
}

int menu_bar_run(MenuBar& bar, int title, const std::vector<int>& exit_keys, int normal_attr,
                 int reverse_attr, int bright_attr) {
    KitLoop loop;
    if (bar.titles.empty()) return 0;
    title = std::clamp(title, 0, static_cast<int>(bar.titles.size()) - 1);
    // A disabled start title gives way to the next enabled one, wrapping round.
    if (!bar.titles[static_cast<size_t>(title)].enabled) title = step_title(bar, title, 1);
    if (title < 0) return 0;
    // Must be taken before a list opens, while the bar's window is still the current one.
    BarRun run{bar, win_current(), title, exit_keys,
               PopupColors{normal_attr, reverse_attr, bright_attr, normal_attr}};
    const Window* bw = window_at(run.bar_window);
    int r0 = 0, c0 = 0;
    if (bw) text_origin(*bw, &r0, &c0);
    std::vector<int> cols = title_columns(bar);
    int result = 0;
    bool mouse = false;
    for (bool open = true; open;) {
        draw_bar(run, run.title);
        Action a = run_list(run, bar.titles[static_cast<size_t>(run.title)].items, r0 + 1,
                            c0 + cols[static_cast<size_t>(run.title)], 0);
        switch (a.kind) {
        case CHOSEN:
            result = a.value;
            mouse = a.mouse;
            open = false;
            break;
        case CLOSE:
        case BACK:
        case BACK_OUT:
            open = false;
            break;
        case PREVIOUS_TITLE:
            run.title = step_title(bar, run.title, -1);
            break;
        case NEXT_TITLE:
            run.title = step_title(bar, run.title, 1);
            break;
        case GOTO_TITLE:
            // Disabled titles have click zones too; a click on one leaves run.title alone, and the
            // same list opens again.
            if (bar.titles[static_cast<size_t>(a.value)].enabled) run.title = a.value;
            break;
        }
        if (run.title < 0) open = false;
    }
    draw_bar(run, -1);
    // Set last, because the keys read in the lists have changed the flag. It ends up false when
    // nothing was chosen.
    set_last_key_from_mouse(mouse);
    return result;
}

// Changes every item with this command, at any depth. The lambda takes itself as a parameter
// because it cannot call itself by name.
void menu_item_enable(MenuBar& bar, int command, bool enabled) {
    auto walk = [&](auto& self, std::vector<MenuItem>& items) -> void {
        for (MenuItem& item : items) {
            if (item.command == command) item.enabled = enabled;
            self(self, item.submenu);
        }
    };
    for (MenuTitle& t : bar.titles)
        walk(walk, t.items);
}

// An index outside the titles is ignored.
void menu_title_enable(MenuBar& bar, int title, bool enabled) {
    if (title >= 0 && title < static_cast<int>(bar.titles.size()))
        bar.titles[static_cast<size_t>(title)].enabled = enabled;
}

// Places the zones in row 0 of the current window, which must be the one the bar is drawn in. A
// click then reaches the caller as an Alt key, for menu_bar_find_alt to look up; that refuses
// disabled titles, though they get a zone here.
void menu_bar_zones(const MenuBar& bar) {
    std::vector<int> cols = title_columns(bar);
    for (size_t i = 0; i < bar.titles.size(); ++i) {
        char letter = title_letter(bar.titles[i]);
        int key = alt_key(letter);
        // A title without a letter, or whose hot character is a digit, has no Alt key and so gets
        // no zone.
        if (!key) continue;
        mouse_zone_add(0, cols[i], 0, cols[i] + static_cast<int>(bar.titles[i].caption.size()) - 1,
                       key);
    }
}
