#!/usr/bin/env python3
"""Draws the editor's own 16x16 toolbar and menu icons as SVG files into this folder.

Each icon is a few plain shapes in one palette, so that the set looks of a piece beside the
desktop's theme icons, which the editor prefers where the theme has one."""

import os

INK = "#3c3c3c"
PAPER = "#ffffff"
BLUE = "#2a6fdb"
GREEN = "#2e9d4a"
RED = "#d23c3c"
ORANGE = "#e08a1e"
PURPLE = "#8a4fd0"
GREY = "#8c8c8c"
YELLOW = "#f2c230"


def page(x=2.5, y=1.5, w=10, h=13):
    c = 3
    return (f'<path d="M{x} {y}h{w - c}l{c} {c}v{h - c}h-{w}z" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M{x + w - c} {y}v{c}h{c}" fill="none" stroke="{INK}"/>')


def lines(x=4.5, y=6, n=3, w=6, color=GREY):
    return "".join(f'<path d="M{x} {y + 2 * i}h{w}" stroke="{color}"/>' for i in range(n))


def folder(color=YELLOW):
    return (f'<path d="M1.5 4.5h5l1 1.5h7v8h-13z" fill="{color}" stroke="{INK}"/>')


def text(t, x=8, y=12, size=8, color=INK, weight="bold"):
    return (f'<text x="{x}" y="{y}" font-family="sans-serif" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="middle" fill="{color}">{t}</text>')


def badge(t, color=BLUE):
    return (f'<rect x="7.5" y="8.5" width="8" height="7" rx="1" fill="{color}"/>' +
            text(t, 11.5, 14.5, 6, PAPER))


def arrow(d, color=BLUE, at=(8, 8), size=5):
    x, y = at
    s = size
    shapes = {
        "right": f"M{x - s} {y}h{2 * s - 2}m-3 -3l3 3l-3 3",
        "left": f"M{x + s} {y}h-{2 * s - 2}m3 -3l-3 3l3 3",
        "up": f"M{x} {y + s}v-{2 * s - 2}m-3 3l3 -3l3 3",
        "down": f"M{x} {y - s}v{2 * s - 2}m-3 -3l3 3l3 -3",
    }
    return f'<path d="{shapes[d]}" fill="none" stroke="{color}" stroke-width="1.6"/>'


def magnifier(cx=6.5, cy=6.5, r=4):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#dcebff" stroke="{INK}" stroke-width="1.4"/>'
            f'<path d="M{cx + r * 0.7} {cy + r * 0.7}l4 4" stroke="{INK}" stroke-width="2"/>')


def floppy(color=BLUE):
    return (f'<path d="M1.5 1.5h11l2 2v11h-13z" fill="{color}" stroke="{INK}"/>'
            f'<rect x="4" y="2" width="7" height="4" fill="{PAPER}"/>'
            f'<rect x="3.5" y="9" width="9" height="5" fill="{PAPER}"/>')


def window(x=1.5, y=2.5, w=13, h=11, bar=BLUE):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="2" fill="{bar}"/>')


def star(color=YELLOW):
    return (f'<path d="M8 1.5l1.9 4.1 4.5.5-3.3 3 .9 4.4L8 11.3 4 13.5l.9-4.4-3.3-3 4.5-.5z" '
            f'fill="{color}" stroke="{INK}" stroke-linejoin="round"/>')


def gear():
    teeth = "".join(
        f'<rect x="7" y="0.8" width="2" height="3" fill="{GREY}" stroke="{INK}" stroke-width=".6" '
        f'transform="rotate({a} 8 8)"/>' for a in range(0, 360, 45))
    return teeth + (f'<circle cx="8" cy="8" r="5" fill="{GREY}" stroke="{INK}"/>'
                    f'<circle cx="8" cy="8" r="2" fill="{PAPER}" stroke="{INK}"/>')


def flag(color=RED):
    return (f'<path d="M4 14.5v-13" stroke="{INK}" stroke-width="1.4"/>'
            f'<path d="M4.5 2h8l-2 3 2 3h-8z" fill="{color}" stroke="{INK}"/>')


def circle(color=RED, r=5):
    return f'<circle cx="8" cy="8" r="{r}" fill="{color}" stroke="{INK}"/>'


def play(color=GREEN):
    return f'<path d="M4.5 2.5l9 5.5-9 5.5z" fill="{color}" stroke="{INK}" stroke-linejoin="round"/>'


def envelope():
    return (f'<rect x="1.5" y="3.5" width="13" height="9" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M1.5 3.5l6.5 5 6.5-5" fill="none" stroke="{INK}"/>')


def printer():
    return (f'<rect x="4.5" y="1.5" width="7" height="5" fill="{PAPER}" stroke="{INK}"/>'
            f'<rect x="1.5" y="6.5" width="13" height="6" rx="1" fill="{GREY}" stroke="{INK}"/>'
            f'<rect x="4.5" y="10.5" width="7" height="4" fill="{PAPER}" stroke="{INK}"/>')


def scissors():
    return (f'<circle cx="4.5" cy="12" r="2.2" fill="none" stroke="{INK}" stroke-width="1.3"/>'
            f'<circle cx="11.5" cy="12" r="2.2" fill="none" stroke="{INK}" stroke-width="1.3"/>'
            f'<path d="M6 10.5l6-9M10 10.5l-6-9" stroke="{INK}" stroke-width="1.3"/>')


def clipboard():
    return (f'<rect x="2.5" y="2.5" width="11" height="12" rx="1" fill="{ORANGE}" stroke="{INK}"/>'
            f'<rect x="5.5" y="1.5" width="5" height="3" fill="{GREY}" stroke="{INK}"/>'
            f'<rect x="4.5" y="5.5" width="7" height="7" fill="{PAPER}"/>')


def two_pages():
    return (page(1.5, 1.5, 8, 10) + page(6.5, 4.5, 8, 10))


def keyboard():
    keys = "".join(f'<rect x="{2.5 + 2.5 * i}" y="6" width="1.6" height="1.6" fill="{INK}"/>'
                   for i in range(5))
    return (f'<rect x="0.5" y="4.5" width="15" height="8" rx="1" fill="{PAPER}" stroke="{INK}"/>'
            + keys + f'<rect x="4" y="9.5" width="8" height="1.5" fill="{INK}"/>')


def terminal():
    return (f'<rect x="1.5" y="2.5" width="13" height="11" fill="{INK}"/>'
            f'<path d="M3.5 5.5l3 2.5-3 2.5M8 11h4" fill="none" stroke="{PAPER}" stroke-width="1.3"/>')


def pin():
    return (f'<path d="M6 1.5h4l-.5 5 2.5 2.5h-8l2.5-2.5z" fill="{RED}" stroke="{INK}"/>'
            f'<path d="M8 9v6" stroke="{INK}" stroke-width="1.4"/>')


def brackets():
    return text("( )", 8, 12, 9)


def spaces():
    return (f'<path d="M2 10v2h4v-2M10 10v2h4v-2" fill="none" stroke="{BLUE}" stroke-width="1.3"/>')


def tab_mark(x=2, y=5):
    return f'<path d="M{x} {y}h7m-2.5 -2.5l2.5 2.5-2.5 2.5M{x + 9} {y - 3}v6" fill="none" stroke="{PURPLE}" stroke-width="1.3"/>'


ICONS = {
    # files
    "file-new": page() + text("+", 11, 14, 9, GREEN),
    "file-open": folder() + arrow("up", BLUE, (11, 8), 4),
    "file-save": floppy(),
    "file-save-as": floppy() + text("…", 8, 14, 8),
    "file-save-all": floppy(GREEN) + floppy(BLUE).replace("M1.5 1.5", "M3.5 3.5", 0),
    "file-backup": floppy(GREY) + badge("B", ORANGE),
    "file-close-open": page() + arrow("right", RED, (8, 9), 4),
    "file-reopen": page() + f'<path d="M11 4a4 4 0 1 0 1 4" fill="none" stroke="{BLUE}" stroke-width="1.4"/>',
    "file-same-folder": folder(GREEN) + text("F", 8, 13, 7),
    "file-read-at-cursor": page() + lines() + arrow("down", GREEN, (12, 9), 4),
    "file-import": page() + badge("W", BLUE),
    "file-import-excel": page() + badge("X", GREEN),
    "file-import-rtf": page() + badge("R", PURPLE),
    "file-import-html": page() + badge("H", ORANGE),
    "file-properties": page() + text("i", 7.5, 12, 9, BLUE),
    "file-copy-path": page() + badge("/", GREY),
    "file-read-only": page() + f'<rect x="8.5" y="9.5" width="6" height="5" fill="{ORANGE}" stroke="{INK}"/><path d="M9.5 9.5v-2a2 2 0 0 1 4 0v2" fill="none" stroke="{INK}"/>',
    "file-exit": window(bar=RED) + text("×", 8, 12.5, 9, RED),
    "file-exit-all": window(1.5, 1.5, 11, 9, RED) + window(3.5, 5.5, 11, 9, RED) + text("×", 9, 13.5, 8, RED),
    "print": printer(),
    "print-preview": page() + magnifier(10, 10, 3),
    "print-setup": page() + lines() + badge("P", GREY),
    "print-selection": printer() + badge("S", ORANGE),
    "mail-send": envelope(),
    # editing
    "edit-undo": f'<path d="M5 4.5h5a4 4 0 0 1 0 8h-6" fill="none" stroke="{BLUE}" stroke-width="1.8"/><path d="M1.5 4.5l4-3v6z" fill="{BLUE}"/>',
    "edit-redo": f'<path d="M11 4.5h-5a4 4 0 0 0 0 8h6" fill="none" stroke="{BLUE}" stroke-width="1.8"/><path d="M14.5 4.5l-4-3v6z" fill="{BLUE}"/>',
    "edit-undo-all": f'<path d="M5 4.5h5a4 4 0 0 1 0 8h-6" fill="none" stroke="{RED}" stroke-width="1.8"/><path d="M1.5 4.5l4-3v6z" fill="{RED}"/>',
    "edit-cut": scissors(),
    "edit-copy": two_pages(),
    "edit-copy-add": two_pages() + text("+", 12, 9, 8, GREEN),
    "edit-paste": clipboard(),
    "edit-paste-box": clipboard() + f'<rect x="5.5" y="6.5" width="5" height="5" fill="none" stroke="{BLUE}" stroke-dasharray="1 1"/>',
    "edit-paste-quoted": clipboard() + text("&gt;", 8, 12.5, 7, BLUE),
    "edit-paste-line-ends": clipboard() + arrow("right", GREEN, (8, 9), 3),
    "edit-select-all": f'<rect x="2.5" y="2.5" width="11" height="11" fill="#dcebff" stroke="{BLUE}" stroke-dasharray="2 1"/>' + lines(4.5, 6, 3, 7, INK),
    "edit-delete": text("×", 8, 13.5, 14, RED),
    "edit-exchange": clipboard() + f'<path d="M5 8h6M9 6l2 2-2 2" fill="none" stroke="{GREEN}" stroke-width="1.2"/>',
    "line-select": lines(2, 5, 3, 12) + f'<rect x="1.5" y="6.5" width="13" height="3" fill="none" stroke="{BLUE}"/>',
    "line-delete": lines(2, 5, 3, 12) + f'<path d="M1 8h14" stroke="{RED}" stroke-width="2"/>',
    "cursor-move": arrow("right", INK),
    "box-select": f'<rect x="2.5" y="3.5" width="11" height="9" fill="#dcebff" stroke="{BLUE}" stroke-dasharray="1.5 1"/>',
    # conversions
    "case-upper": text("A", 8, 13, 12),
    "case-lower": text("a", 8, 12, 12),
    "width-full": text("全", 8, 13, 11, BLUE),
    "width-half": text("半", 8, 13, 11, GREEN),
    "width-full-kinds": text("全", 6, 13, 10, BLUE) + text("?", 13, 13, 7),
    "width-half-kinds": text("半", 6, 13, 10, GREEN) + text("?", 13, 13, 7),
    "kana-hiragana": text("あ", 8, 13, 11, RED),
    "kana-katakana": text("ア", 8, 13, 11, PURPLE),
    "tabs-to-spaces": tab_mark() + spaces(),
    "spaces-to-tabs": spaces().replace("10v2", "3v2", 1) + tab_mark(2, 11),
    "space-full-to-half": text("□", 5, 12, 8, BLUE) + arrow("right", INK, (10, 9), 2.5) + text("_", 14, 11, 8),
    "space-collapse": spaces() + arrow("down", INK, (8, 6), 3),
    "line-initial-case": text("Aa", 8, 12, 9),
    "quote-single": text("'a'", 8, 12, 9),
    "quote-double": text("\"a\"", 8, 12, 9),
    "comment": text("--", 8, 11, 10, GREEN),
    "uncomment": text("--", 8, 11, 10, GREY) + f'<path d="M2 14l12-12" stroke="{RED}" stroke-width="1.4"/>',
    "lines-delete-breaks": text("¶", 8, 13, 11, RED),
    "lines-delete-empty": lines(2, 4, 2, 12) + lines(2, 12, 1, 12) + f'<path d="M3 8h10" stroke="{RED}" stroke-dasharray="1 1"/>',
    "lines-trim-end": lines(2, 5, 3, 8) + f'<path d="M12 3v10" stroke="{RED}" stroke-width="1.4"/>',
    "lines-trim-start": lines(6, 5, 3, 8) + f'<path d="M4 3v10" stroke="{RED}" stroke-width="1.4"/>',
    "wrap-to-breaks": f'<path d="M2 4h10a2.5 2.5 0 0 1 0 5h-6m2-2l-2 2 2 2" fill="none" stroke="{BLUE}" stroke-width="1.4"/>' + lines(2, 13, 1, 6),
    "insert-at": text("I", 5, 13, 11, BLUE) + lines(8, 5, 4, 6),
    "delete-at": text("I", 5, 13, 11, RED) + lines(8, 5, 4, 6),
    "break-at-bytes": text("n", 5, 12, 10, BLUE) + f'<path d="M9 4v6h5" fill="none" stroke="{INK}" stroke-width="1.2"/>',
    "delete-to-line-start": arrow("left", RED) + f'<path d="M2 3v10" stroke="{INK}"/>',
    "delete-to-line-end": arrow("right", RED) + f'<path d="M14 3v10" stroke="{INK}"/>',
    "delete-blanks-before": spaces() + arrow("left", RED, (8, 5), 4),
    "delete-blanks-after": spaces() + arrow("right", RED, (8, 5), 4),
    "date-time": circle(PAPER, 6) + f'<path d="M8 4v4h3" fill="none" stroke="{INK}" stroke-width="1.3"/>',
    "sort-ascending": text("A", 5, 7, 7) + text("Z", 5, 15, 7) + arrow("down", BLUE, (12, 8), 5),
    "sort-descending": text("Z", 5, 7, 7) + text("A", 5, 15, 7) + arrow("down", BLUE, (12, 8), 5),
    "lines-delete-duplicates": two_pages() + text("×", 11, 13, 8, RED),
    "indent-more": lines(6, 5, 3, 8) + arrow("right", BLUE, (3, 7), 2),
    "indent-less": lines(6, 5, 3, 8) + arrow("left", BLUE, (3, 7), 2),
    "indent-convert": tab_mark(2, 5) + lines(2, 10, 2, 12),
    "encoding-convert": text("文", 5, 8, 7) + text("A", 12, 15, 7) + arrow("right", GREEN, (8, 10), 3),
    "phrase-insert": page() + text("定", 8, 12, 7, BLUE),
    "phrase-settings": page() + badge("定", GREY),
    # search
    "find": magnifier(),
    "find-next": magnifier(5.5, 5.5, 3.5) + arrow("down", GREEN, (13, 8), 4),
    "find-previous": magnifier(5.5, 5.5, 3.5) + arrow("up", GREEN, (13, 8), 4),
    "find-replace": magnifier(5.5, 5.5, 3.5) + text("ab", 11.5, 15, 6, RED),
    "find-erase": magnifier() + f'<path d="M2 14l12-12" stroke="{RED}" stroke-width="1.4"/>',
    "find-selection": magnifier() + f'<rect x="3" y="5" width="7" height="3" fill="{ORANGE}" opacity=".7"/>',
    "find-clipboard": clipboard() + magnifier(9, 9, 2.5),
    "goto-line": text("#", 5, 13, 11, BLUE) + arrow("right", GREEN, (12, 8), 3),
    "goto-start": f'<path d="M3 2.5h10" stroke="{INK}" stroke-width="1.4"/>' + arrow("up", BLUE, (8, 9), 5),
    "goto-end": f'<path d="M3 13.5h10" stroke="{INK}" stroke-width="1.4"/>' + arrow("down", BLUE, (8, 7), 5),
    "goto-bracket": brackets(),
    "bracket-highlight": f'<rect x="1.5" y="3.5" width="13" height="10" fill="{YELLOW}" opacity=".6"/>' + brackets(),
    "bookmark": flag(BLUE),
    "bookmark-next": flag(GREEN) + arrow("down", GREEN, (13, 11), 3),
    "bookmark-previous": flag(GREEN) + arrow("up", GREEN, (13, 11), 3),
    "bookmark-list": flag(BLUE) + lines(8, 10, 3, 6, INK),
    "bookmark-clear": flag(GREY) + f'<path d="M2 14l12-12" stroke="{RED}" stroke-width="1.4"/>',
    "grep-this-file": page() + magnifier(10, 10, 3),
    "grep": folder() + magnifier(10, 10, 3),
    "grep-reuse": folder(GREEN) + magnifier(10, 10, 3),
    # view
    "split": window() + f'<path d="M2 8.5h12" stroke="{INK}" stroke-width="1.4"/>',
    "wrap-none": lines(2, 5, 3, 13),
    "wrap-auto": f'<path d="M2 4h10a2.5 2.5 0 0 1 0 5h-6m2-2l-2 2 2 2" fill="none" stroke="{GREEN}" stroke-width="1.4"/>',
    "wrap-width": text("n", 4, 12, 9, BLUE) + f'<path d="M8 4h4a2.5 2.5 0 0 1 0 5h-3" fill="none" stroke="{GREEN}" stroke-width="1.4"/>',
    "show-space": spaces() + tab_mark(2, 5),
    "vertical-line": "".join(f'<path d="M{x} 2v12" stroke="{BLUE}"/>' for x in (4.5, 8.5, 12.5)),
    "topmost": pin(),
    "highlight": text("A", 8, 13, 12, RED) + f'<path d="M2 14.5h12" stroke="{YELLOW}" stroke-width="2"/>',
    "highlight-fixed": text("S", 8, 13, 12, ORANGE),
    "other-editor-scroll": window() + arrow("down", BLUE, (8, 9), 3),
    "editor-up": window() + arrow("up", BLUE, (8, 9), 3),
    "editor-down": window() + arrow("down", GREEN, (8, 9), 3),
    # macros
    "macro-record": circle(RED),
    "macro-play": play(),
    "macro-play-times": play() + text("n", 12, 15, 7, INK),
    "macro-save": floppy(RED),
    "macro-load": folder(RED) + arrow("up", INK, (11, 8), 3),
    # tools
    "compare": two_pages() + text("≠", 11, 14, 7, RED),
    "compare-next": two_pages() + arrow("down", RED, (12, 11), 3),
    "compare-previous": two_pages() + arrow("up", RED, (12, 11), 3),
    "compare-line": two_pages() + lines(8, 8, 2, 5, RED),
    "count-chars": text("字", 6, 12, 9) + text("#", 13, 15, 6, BLUE),
    "count-words": text("W", 6, 12, 9) + text("#", 13, 15, 6, BLUE),
    "file-size": page() + text("KB", 7.5, 12, 5, BLUE),
    "open-with": page() + arrow("right", GREEN, (10, 10), 4),
    "open-associated": page() + play(GREEN).replace("M4.5 2.5l9 5.5-9 5.5z", "M8 8l6 3.5-6 3.5z"),
    "settings": gear(),
    "settings-extension": gear() + badge("E", BLUE),
    "settings-highlight": gear() + badge("A", RED),
    "settings-user-highlight": gear() + badge("U", PURPLE),
    "settings-keys": keyboard(),
    "settings-toolbar": window(bar=GREY) + "".join(f'<rect x="{3 + 3 * i}" y="6" width="2" height="2" fill="{BLUE}"/>' for i in range(3)),
    "settings-statusbar": window(bar=GREY) + f'<rect x="2" y="11" width="12" height="2" fill="{BLUE}"/>',
    "settings-theme": circle(PAPER, 6) + f'<path d="M8 2a6 6 0 0 1 0 12z" fill="{BLUE}"/>',
    "settings-export": gear() + arrow("right", GREEN, (11, 12), 3),
    "settings-import": gear() + arrow("left", GREEN, (11, 12), 3),
    "favourite-file": page() + star().replace('fill="#f2c230"', f'fill="{YELLOW}" transform="translate(5 5) scale(.6)"'),
    "favourite-folder": folder() + star().replace('fill="#f2c230"', f'fill="{YELLOW}" transform="translate(5 5) scale(.6)"'),
    "external-files": page() + arrow("right", BLUE, (10, 10), 4),
    "folder-open": folder(),
    "folder-document": folder() + page(7.5, 7.5, 7, 7),
    "terminal": terminal(),
    "file-search": folder() + magnifier(10, 10, 3),
    # windows
    "window-next": window() + arrow("right", GREEN, (8, 9), 3),
    "window-previous": window() + arrow("left", GREEN, (8, 9), 3),
    "window-cascade": window(1.5, 1.5, 10, 8) + window(4.5, 6.5, 10, 8),
    "window-tile-vertical": window(1.5, 2.5, 6, 11) + window(8.5, 2.5, 6, 11),
    "window-tile-horizontal": window(1.5, 1.5, 13, 6) + window(1.5, 8.5, 13, 6),
    "window-maximize": window(0.5, 0.5, 15, 15),
    "window-restore": window(3.5, 3.5, 9, 9),
    "window-minimize": f'<path d="M3 12.5h10" stroke="{INK}" stroke-width="2"/>',
    "window-close": text("×", 8, 13, 13, RED),
    "window-close-others": window(bar=RED) + text("×", 8, 12.5, 8, RED),
    "help-about": circle(BLUE, 6) + text("i", 8, 12, 9, PAPER),
}


def write_all(folder):
    for name, body in ICONS.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" '
               f'viewBox="0 0 16 16">{body}</svg>\n')
        with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg)


if __name__ == "__main__":
    write_all(os.path.dirname(os.path.abspath(__file__)))
