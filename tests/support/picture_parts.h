#pragma once

// The parts of a timeline picture of one section that a reader needs
// wherever they scroll, found by their shapes in the SVG: each lane's name,
// each strip that covers the plot, each row of the axis's times, where each
// command's line carries its label or its number, and the keys of the
// numbers. And the check that every screen over the lanes shows a whole copy
// of a part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/svg_picture.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"

namespace picture_parts {

using svg_picture::Box;
using svg_picture::Picture;

// From the top of a part down to its bottom.
struct Span {
    double top;
    double bottom;
};

struct Parts {
    std::vector<Span> lanes;  // each lane's name, from the top
    std::vector<Span> strips;
    // Each row of the axis's times, and what the times are.
    std::vector<Span> axes;
    std::vector<std::vector<std::string>> axisTimes;
    // By the column of a command's line: each place where the line starts at
    // its label, or at its marker over a tag that holds its number.
    std::map<long, std::vector<Span>> commandNames;
    // The numbers the tags of one group hold; every group holds the same.
    std::set<int> tagged;
    // Each key of the numbers, from the top: where its heading stands, and
    // each number's text.
    std::vector<double> keyTops;
    std::vector<std::map<int, std::string>> keys;
    double legendBottom = 0;
};

// A column of the picture, as it writes coordinates: to a tenth of a pixel.
inline long columnOf(double x) {
    return std::lround(x * 10);
}

inline std::string columnText(long column) {
    return std::to_string(column / 10) + "." + std::to_string(column % 10);
}

inline bool near(double a, double b) {
    return std::abs(a - b) < 0.11;
}

namespace detail {

// The titled rectangles of a strip row's height, by their tops.
using StripRows = std::multimap<double, const svg_picture::Rect*>;

// The top of a strip's row by its heading: of titled rectangles that tile
// the plot from 8 pixels right of the heading to the plot's right edge.
inline std::optional<double> rowCoveringThePlot(const StripRows& rows, const Box& heading) {
    std::vector<const svg_picture::Rect*> row;
    for (auto at = rows.lower_bound(heading.bottom - nimbrel_sim::stripRowHeight);
         at != rows.end() && at->first <= heading.top; ++at) {
        row.push_back(at->second);
    }
    std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x < b->x; });
    double reached = heading.right + 8;
    for (const svg_picture::Rect* rect : row) {
        if (!near(rect->x, reached) || !near(rect->y, row.front()->y))
            return std::nullopt;
        reached = rect->x + rect->width;
    }
    if (row.empty() || !near(reached, nimbrel_sim::plotRight))
        return std::nullopt;
    return row.front()->y;
}

inline void findStrips(const Picture& picture, Parts& parts) {
    StripRows rows;
    for (const svg_picture::Rect& rect : picture.rects) {
        if (!rect.title.empty() && near(rect.height, nimbrel_sim::stripRowHeight))
            rows.emplace(rect.y, &rect);
    }
    std::map<double, const Box*> plugins;
    std::vector<const Box*> games;
    for (const Box& label : picture.labels) {
        if (label.bold || label.top < parts.legendBottom)
            continue;
        if (label.what == "game")
            games.push_back(&label);
        if (label.what == "plug-in")
            plugins.emplace(label.top, &label);
    }
    for (const Box* game : games) {
        const std::optional<double> gameRow = rowCoveringThePlot(rows, *game);
        const auto plugin = plugins.upper_bound(game->top);
        if (!gameRow || plugin == plugins.end())
            continue;
        const std::optional<double> pluginRow = rowCoveringThePlot(rows, *plugin->second);
        if (pluginRow &&
            near(*pluginRow, *gameRow + nimbrel_sim::stripRowHeight + nimbrel_sim::stripRowGap))
            parts.strips.push_back({*gameRow, *pluginRow + nimbrel_sim::stripRowHeight});
    }
}

inline void findAxes(const Picture& picture, Parts& parts) {
    const std::regex tick("[0-9]+(\\.[0-9]+)? s");
    std::map<double, std::vector<const Box*>> rows;
    for (const Box& label : picture.labels) {
        if (label.top > parts.legendBottom && std::regex_match(label.what, tick))
            rows[label.top].push_back(&label);
    }
    for (auto& [top, labels] : rows) {
        std::sort(labels.begin(), labels.end(), [](auto* a, auto* b) { return a->left < b->left; });
        std::vector<std::string> times;
        double bottom = top;
        for (const Box* label : labels) {
            times.push_back(label->what);
            bottom = std::max(bottom, label->bottom);
        }
        parts.axes.push_back({top, bottom});
        parts.axisTimes.push_back(times);
    }
}

// The tops of the pieces of command lines, by their column.
inline std::map<long, std::set<long>> commandLines(const Picture& picture, double below) {
    std::map<long, std::set<long>> lines;
    for (const Box& stroke : picture.strokes) {
        if (stroke.dash == "3,3" && stroke.top > below && near(stroke.right - stroke.left, 1)) {
            lines[columnOf((stroke.left + stroke.right) / 2)].insert(
                columnOf(stroke.top + 0.5));  // the box holds the stroke's half width
        }
    }
    return lines;
}

inline bool lineStartsAt(const std::map<long, std::set<long>>& lines, double x, double y) {
    const auto column = lines.find(columnOf(x));
    if (column == lines.end())
        return false;
    const auto top = column->second.lower_bound(columnOf(y) - 2);
    return top != column->second.end() && *top <= columnOf(y) + 2;
}

// The labels at their lines, and the markers with the numbers of their tags.
inline void findCommandNames(const Picture& picture, Parts& parts) {
    const std::map<long, std::set<long>> lines = commandLines(picture, parts.legendBottom);
    for (const auto& [column, tops] : lines)
        parts.commandNames[column];
    for (const Box& label : picture.labels) {
        if (label.bold || label.colour != nimbrel_sim::markColour ||
            label.size != nimbrel_sim::markSize || label.top < parts.legendBottom)
            continue;
        // Right of its line, or ending left of it, and the line starts at its top.
        for (const double x : {label.left - 3, label.right + 3}) {
            if (lineStartsAt(lines, x, label.top))
                parts.commandNames[columnOf(x)].push_back({label.top, label.bottom});
        }
    }
    // Markers by their row, each row left to right; the tags under them.
    std::map<double, std::vector<const Box*>> markerRows;
    for (const Box& stroke : picture.strokes) {
        if (stroke.what == "marker" && stroke.colour == nimbrel_sim::markColour &&
            stroke.top > parts.legendBottom) {
            const double x = (stroke.left + stroke.right) / 2;
            if (lineStartsAt(lines, x, stroke.bottom))
                markerRows[stroke.top].push_back(&stroke);
        }
    }
    std::map<double, std::vector<const Box*>> tagRows;
    const std::regex tagText("([0-9]+)(-([0-9]+))?");
    for (const Box& label : picture.labels) {
        if (label.bold && label.colour == nimbrel_sim::markColour &&
            label.size == nimbrel_sim::noteSize && std::regex_match(label.what, tagText))
            tagRows[label.top].push_back(&label);
    }
    std::size_t numbered = 0;
    for (auto& [top, markers] : markerRows) {
        std::stable_sort(markers.begin(), markers.end(),
                         [](auto* a, auto* b) { return a->left < b->left; });
        if (numbered == 0)
            numbered = markers.size();
        EXPECT_EQ(markers.size(), numbered) << "the markers at " << top;
        // The tags' row lies just under the markers'.
        const auto tags = tagRows.lower_bound(markers.front()->bottom);
        ASSERT_NE(tags, tagRows.end()) << "no numbers under the markers at " << top;
        ASSERT_LT(tags->first, markers.front()->bottom + nimbrel_sim::numberRowHeight)
            << "no numbers under the markers at " << top;
        std::set<int> tagged;
        for (const Box* tag : tags->second) {
            std::smatch parts_;
            ASSERT_TRUE(std::regex_match(tag->what, parts_, tagText));
            const int from = std::stoi(parts_[1]);
            const int to = parts_[3].matched ? std::stoi(parts_[3]) : from;
            ASSERT_GE(from, 1) << tag->what;
            ASSERT_LE(to, static_cast<int>(markers.size())) << tag->what;
            // Near the markers it numbers.
            const double left = markers[static_cast<std::size_t>(from - 1)]->left;
            const double right = markers[static_cast<std::size_t>(to - 1)]->right;
            EXPECT_TRUE(tag->left < right + 45 && left < tag->right + 45)
                << tag->what << " far from its markers";
            for (int number = from; number <= to; ++number) {
                EXPECT_TRUE(tagged.insert(number).second) << number << " tagged twice";
                const Box* marker = markers[static_cast<std::size_t>(number - 1)];
                parts.commandNames[columnOf((marker->left + marker->right) / 2)].push_back(
                    {marker->top, tag->bottom});
            }
        }
        if (parts.tagged.empty())
            parts.tagged = tagged;
        EXPECT_EQ(tagged, parts.tagged) << "the numbers under the markers at " << top;
    }
    for (auto& [column, names] : parts.commandNames) {
        std::sort(names.begin(), names.end(),
                  [](const Span& a, const Span& b) { return a.top < b.top; });
    }
}

// A key's lines: a bold number at the left, its text on the same baseline.
inline void findKeys(const Picture& picture, Parts& parts) {
    const std::regex number("[0-9]+");
    std::vector<double> headings;
    std::map<long, std::vector<const Box*>> textsByBottom;
    for (const Box& label : picture.labels) {
        if (label.bold && label.what.starts_with("Commands without room for their labels"))
            headings.push_back(label.top);
        if (!label.bold)
            textsByBottom[columnOf(label.bottom)].push_back(&label);
    }
    std::sort(headings.begin(), headings.end());
    std::map<double, std::map<int, std::string>> byHeading;
    for (const Box& label : picture.labels) {
        if (!label.bold || label.size != nimbrel_sim::keySize ||
            !std::regex_match(label.what, number))
            continue;
        const auto heading = std::upper_bound(headings.begin(), headings.end(), label.top);
        ASSERT_NE(heading, headings.begin()) << "key number " << label.what << " under no heading";
        const Box* text = nullptr;
        for (const Box* other : textsByBottom[columnOf(label.bottom)]) {
            if (other->left > label.right && (text == nullptr || other->left < text->left))
                text = other;
        }
        ASSERT_NE(text, nullptr) << "key number " << label.what << " has no text";
        byHeading[*std::prev(heading)][std::stoi(label.what)] = text->what;
    }
    for (const double heading : headings) {
        parts.keyTops.push_back(heading);
        parts.keys.push_back(byHeading[heading]);
    }
}

}  // namespace detail

// The legend lies above everything a section draws: its headings are bold.
inline double legendBottomOf(const Picture& picture) {
    double bottom = 0;
    for (const Box& label : picture.labels) {
        if (label.bold && label.left < 20 &&
            (label.what == "lanes" || label.what == "game" || label.what == "plug-in"))
            bottom = std::max(bottom, label.bottom + 4);
    }
    return bottom;
}

inline Parts partsOf(const Picture& picture) {
    Parts parts;
    parts.legendBottom = legendBottomOf(picture);
    const std::regex laneName("car [0-9]+");
    for (const Box& label : picture.labels) {
        if (label.bold && std::regex_match(label.what, laneName))
            parts.lanes.push_back({label.top, label.bottom});
    }
    std::sort(parts.lanes.begin(), parts.lanes.end(),
              [](const Span& a, const Span& b) { return a.top < b.top; });
    detail::findStrips(picture, parts);
    detail::findAxes(picture, parts);
    detail::findCommandNames(picture, parts);
    detail::findKeys(picture, parts);
    std::sort(parts.strips.begin(), parts.strips.end(),
              [](const Span& a, const Span& b) { return a.top < b.top; });
    return parts;
}

// The lanes whose name some screen shows without a whole copy of a part:
// screens `screen` high, anywhere from the picture's top down to the bottom
// of the last lane or the last axis, which end what the lanes need. `copies`
// from the top.
inline std::vector<std::size_t> lanesWithout(const std::vector<Span>& copies, const Parts& parts,
                                             double screen) {
    std::vector<std::size_t> lanes;
    if (parts.axes.empty() || parts.lanes.empty())
        return lanes;
    const double end = std::max(parts.axes.back().bottom, parts.lanes.back().bottom);
    // The lowest bottom of the copies from each on.
    std::vector<double> lowestFrom(copies.size() + 1, 1e300);
    for (std::size_t index = copies.size(); index-- > 0;)
        lowestFrom[index] = std::min(lowestFrom[index + 1], copies[index].bottom);
    const auto firstFrom = [&](double y) {
        return static_cast<std::size_t>(
            std::lower_bound(copies.begin(), copies.end(), y,
                             [](const Span& copy, double at) { return copy.top < at; }) -
            copies.begin());
    };
    for (std::size_t lane = 0; lane < parts.lanes.size(); ++lane) {
        const Span& name = parts.lanes[lane];
        // The screens that show the name start from `from` to `to`; one
        // screen shows all when the lanes' part is shorter than a screen.
        const double from = std::max(0.0, name.bottom - screen);
        const double to = std::max(from, std::min(name.top, end - screen));
        // A screen from y holds the copies from the first whose top is at y
        // or below; the worst screens start at `from` and just under each
        // copy's top.
        bool shown = lowestFrom[firstFrom(from)] <= from + screen;
        for (std::size_t copy = firstFrom(from);
             shown && copy < copies.size() && copies[copy].top < to; ++copy) {
            shown = lowestFrom[copy + 1] <= copies[copy].top + screen;
        }
        if (!shown)
            lanes.push_back(lane);
    }
    return lanes;
}

// Every screen over the lanes shows a whole axis, a whole strip and each
// command's label or number, an axis ends the lanes, and the key of the
// numbers stands at the top and the bottom, with every number of the tags.
// `what` names the picture.
inline void expectEveryScreenReadable(const Picture& picture, const std::string& what) {
    const Parts parts = partsOf(picture);
    ASSERT_FALSE(parts.lanes.empty()) << what;
    ASSERT_FALSE(parts.axes.empty()) << what;
    ASSERT_FALSE(parts.strips.empty()) << what;
    for (const std::vector<std::string>& times : parts.axisTimes)
        EXPECT_EQ(times, parts.axisTimes.back()) << what << ": an axis's times differ";
    EXPECT_GT(parts.axes.back().top, parts.lanes.back().bottom) << what << ": no axis at the end";
    const auto expectShown = [&](const std::vector<Span>& copies, const std::string& part) {
        const std::vector<std::size_t> lanes =
            lanesWithout(copies, parts, nimbrel_sim::screenHeight);
        EXPECT_TRUE(lanes.empty())
            << what << ": " << lanes.size() << " lanes, the first car "
            << (lanes.empty() ? 0 : lanes.front()) << ", have a screen without " << part;
    };
    expectShown(parts.axes, "an axis");
    expectShown(parts.strips, "the strip");
    ASSERT_FALSE(parts.commandNames.empty()) << what << ": no command lines";
    for (const auto& [column, names] : parts.commandNames) {
        ASSERT_FALSE(names.empty())
            << what << ": the command at x " << columnText(column) << " has no label and no number";
        expectShown(names, "the label or number of the command at x " + columnText(column));
    }
    // One key under a single group, which lies within reach of it; with
    // several groups, one at the top and one at the bottom.
    if (parts.tagged.empty()) {
        EXPECT_TRUE(parts.keys.empty()) << what;
        return;
    }
    ASSERT_EQ(parts.keys.size(), parts.strips.size() > 1 ? 2u : 1u) << what;
    std::set<int> keyed;
    for (const auto& [number, text] : parts.keys.back())
        keyed.insert(number);
    EXPECT_EQ(keyed, parts.tagged) << what;
    EXPECT_EQ(parts.keys.front(), parts.keys.back()) << what;
    EXPECT_GT(parts.keyTops.back(), parts.axes.back().bottom) << what;
    EXPECT_LT(parts.keyTops.front(), parts.keys.size() > 1 ? parts.strips.front().top : 1e300)
        << what;
}

}  // namespace picture_parts
