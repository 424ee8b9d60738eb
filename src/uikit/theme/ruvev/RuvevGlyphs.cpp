/*
 * Holds the theme's small pictures as constant character art and paints them pixel by pixel. Each
 * picture is one run of characters joined from its source rows, and a descriptor pairs it with the
 * width and height needed to find a pixel in that run. The accessors hand out references to these
 * constants, which live as long as the program, so callers may keep them. The drawing routine
 * works on any such descriptor and takes its colour from the caller.
 */
#include "uikit/theme/ruvev/RuvevGlyphs.h"

#include <QColor>
#include <QPainter>
#include <QPoint>

namespace tev::uikit {
namespace {

// clang-format off
constexpr std::string_view kCloseGlyph =
    "................"
    "................"
    "................"
    "................"
    "....##....##...."
    ".....##..##....."
    "......####......"
    ".......##......."
    "......####......"
    ".....##..##....."
    "....##....##...."
    "................"
    "................"
    "................"
    "................"
    "................";
constexpr std::string_view kMaximizeGlyph =
    "................"
    "................"
    "................"
    "...#########...."
    "...#########...."
    "...#.......#...."
    "...#.......#...."
    "...#.......#...."
    "...#.......#...."
    "...#.......#...."
    "...#.......#...."
    "...#########...."
    "................"
    "................"
    "................"
    "................";
constexpr std::string_view kMinimizeGlyph =
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "....######......"
    "....######......"
    "................"
    "................"
    "................"
    "................";
constexpr std::string_view kRestoreGlyph =
    "................"
    "................"
    "................"
    ".....######....."
    ".....######....."
    ".....#....#....."
    "...######.#....."
    "...######.#....."
    "...#....###....."
    "...#....#......."
    "...#....#......."
    "...######......."
    "................"
    "................"
    "................"
    "................";
// Fills its 8 × 7 box edge to edge, unlike the 16 × 16 pictures, which carry their own clear
// margin; whoever draws it has to place it.
constexpr std::string_view kCross =
    "##....##"
    ".##..##."
    "..####.."
    "...##..."
    "..####.."
    ".##..##."
    "##....##";
constexpr std::string_view kChevronRight =
    "##..##.."
    ".##..##."
    "..##..##"
    ".##..##."
    "##..##..";
// The same head drawn twice, four rows apart, so the two halves must be edited together.
constexpr std::string_view kChevronDown =
    "#...#"
    "##.##"
    ".###."
    "..#.."
    "#...#"
    "##.##"
    ".###."
    "..#..";
constexpr std::string_view kShade =
    "................"
    "................"
    "................"
    "................"
    "................"
    ".......#........"
    "......###......."
    ".....#####......"
    "....#######....."
    "...#########...."
    "................"
    "................"
    "................"
    "................"
    "................"
    "................";
constexpr std::string_view kLock =
    "................"
    "................"
    "......####......"
    ".....##..##....."
    ".....#....#....."
    ".....#....#....."
    ".....#....#....."
    "...##########..."
    "...##########..."
    "...####..####..."
    "...####..####..."
    "...####..####..."
    "...##########..."
    "...##########..."
    "................"
    "................";
// clang-format on

constexpr TRuvevGlyph kStrip[] = {{16, 16, kCloseGlyph},
                                  {16, 16, kMaximizeGlyph},
                                  {16, 16, kMinimizeGlyph},
                                  {16, 16, kRestoreGlyph}};
// Width times Height must equal the length of the art, here 8 · 7 = 56: the pixel test indexes the
// string without a bounds check, and a wrong width would shear the picture row by row.
constexpr TRuvevGlyph kCrossGlyph{8, 7, kCross};
constexpr TRuvevGlyph kChevronH{8, 5, kChevronRight};
constexpr TRuvevGlyph kChevronV{5, 8, kChevronDown};
constexpr TRuvevGlyph kShadeGlyph{16, 16, kShade};
constexpr TRuvevGlyph kLockGlyph{16, 16, kLock};

}  // namespace

// An index outside 0 to 3 gives the close glyph rather than reading past the table, so both -1 and
// 4 return entry 0.
const TRuvevGlyph& RuvevStripGlyph(int index) {
    return kStrip[index >= 0 && index < 4 ? index : 0];
}

const TRuvevGlyph& RuvevCloseCross() {
    return kCrossGlyph;
}

const TRuvevGlyph& RuvevChevron(bool vertical) {
    return vertical ? kChevronV : kChevronH;
}

const TRuvevGlyph& RuvevShadeGlyph() {
    return kShadeGlyph;
}

const TRuvevGlyph& RuvevLockGlyph() {
    return kLockGlyph;
}

// Fills one 1 × 1 rectangle per set pixel and skips the clear ones, so the background shows
// through. Pixels are found row by row: in the 5 × 8 chevron, x = 2 and y = 3 is character 3 · 5 +
// 2 = 17, which is set.
void DrawRuvevGlyph(QPainter& painter, const TRuvevGlyph& glyph, const QPoint& topLeft,
                    const QColor& colour) {
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            if (glyph.Set(x, y)) painter.fillRect(topLeft.x() + x, topLeft.y() + y, 1, 1, colour);
}

}  // namespace tev::uikit
