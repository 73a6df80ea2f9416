/*
 * Turns SVG text into flat lists of boxes, all in the coordinates of the whole picture, and
 * searches those lists for labels that are hard to read. The Picture constructor walks the tags
 * once from front to back: tags before the end of the definitions go to the pattern reader, later
 * ones to a reader for their element, which adds the offset of the group that is open. Named
 * groups are kept as index ranges into the lists, so a group must be closed before a later tag can
 * draw it again. expectReadable takes the finished Picture and reports what overlaps, is crossed
 * or sticks out.
 */
#pragma once

// A timeline picture read back from its SVG text, for the tests that check
// that it stays readable: the boxes its labels fill, what a label must keep
// clear of, and the fills of the rectangles that carry a tooltip. Groups
// moved by a translation and parts drawn again by <use> are read where they
// are drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/text_width.h"

namespace svg_picture {

using nimbrel_sim::textAscent;
using nimbrel_sim::textDescent;
using nimbrel_sim::textWidth;

// Edges in picture coordinates, where y grows downwards, so top is the smaller number. Whoever
// fills a box must put its edges in that order, since overlaps relies on it.
struct Box {
    double left;
    double top;
    double right;
    double bottom;
    std::string what;
    // A label's or stroke's colour (a polygon's fill), a stroke's dashes,
    // and a label's size and weight.
    std::string colour = {};
    std::string dash = {};
    double size = 0;
    bool bold = false;

    // The comparisons are strict, so boxes that only touch do not overlap: one that ends at 10 and
    // one that starts at 10 give 10 < 10, which is false.
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << '"' << box.what << "\" at (" << box.left << ", " << box.top << ")-(" << box.right
               << ", " << box.bottom << ")";
}

inline std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    // The leading space makes the whole name match: without it, "width" would also be found inside
    // stroke-width. The value comes back as written, with its entities still escaped.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t start = tag.find(key);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = start + key.size();
    return std::string(tag.substr(from, tag.find('"', from) - from));
}

// For attributes that must be there: a missing one throws from value(), and one that does not
// start with a number throws from stod.
inline double number(std::string_view tag, std::string_view name) {
    return std::stod(attribute(tag, name).value());
}

inline std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '&') {
            out += text[at];
            continue;
        }
        const std::size_t end = text.find(';', at);
        const std::string_view entity = text.substr(at, end - at + 1);
        out += entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : '"';
        // Stops on the semicolon, and the loop's own step then passes it: "a&lt;b" gives "a<b".
        at = end;
    }
    return out;
}

// A straight piece of a path, from (x1, y1) to (x2, y2).
struct Segment {
    double x1;
    double y1;
    double x2;
    double y2;
};

// The pieces that a path's data draws with its moves (M), and its
// horizontal (H) and vertical (V) lines, in order.
inline std::vector<Segment> segmentsOf(const std::string& path) {
    std::istringstream data(path);
    std::vector<Segment> segments;
    double x = 0;
    double y = 0;
    char command = 0;
    // Each letter must be followed by its own numbers, parted by white space where two follow.
    // "M10 20H50V5" puts the pen at (10, 20), then gives (10, 20)-(50, 20) and (50, 20)-(50, 5). A
    // move adds no segment, so gaps in a path stay gaps.
    while (data >> command) {
        double to = 0;
        data >> to;
        if (command == 'M') {
            x = to;
            data >> y;
        } else if (command == 'H') {
            segments.push_back({x, y, to, y});
            x = to;
        } else if (command == 'V') {
            segments.push_back({x, y, x, to});
            y = to;
        }
    }
    return segments;
}

// A rectangle as drawn, in drawing order: where it lies, its fill (a colour
// or "url(#id)" of a pattern) and its tooltip.
struct Rect {
    double x;
    double y;
    double width;
    double height;
    std::string fill;
    std::string title;

    // Points on the edges count as inside, so a point on the border of two adjoining rectangles
    // lies in both.
    bool contains(double px, double py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

// A pattern's shapes, each with the share of the pattern's tile it covers:
// a filled rectangle, or a line of its stroke's width across the tile.
struct PatternShape {
    std::string colour;
    double opacity;
    double coverage;
};

// What the picture draws, read back from its text: the boxes its labels
// fill, what a label must keep clear of, and its rectangles and patterns.
struct Picture {
    double width = 0;
    double height = 0;
    // These lists only grow while the text is read, and elements are never reordered. The index
    // ranges of the groups depend on that.
    std::vector<Box> labels;
    std::vector<Box> strokes;                              // lines, path segments and markers
    // Several rectangles may share one tooltip, so each keeps its fill here instead of replacing
    // the one before.
    std::multimap<std::string, std::string> fillsByTitle;  // rectangles with a tooltip
    std::vector<Rect> rects;                               // but the background's
    std::map<std::string, std::vector<PatternShape>> patterns;

    explicit Picture(const std::string& svg) {
        // Every tag before this position is read as part of a definition and draws nothing, so the
        // text needs its definitions closed ahead of the drawing.
        const std::size_t defsEnd = svg.find("</defs>");
        // Both live outside the loop because a pattern spans several tags: the id of the pattern
        // that is open, empty between patterns, and the width of its tile.
        std::string pattern;
        double tile = 0;
        for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
            const std::size_t tagEnd = svg.find('>', at);
            const std::string_view tag(svg.data() + at, tagEnd - at + 1);
            if (tag.starts_with("<svg ")) {
                width = number(tag, "width");
                height = number(tag, "height");
            }
            if (at < defsEnd) {
                readPatternShape(tag, pattern, tile);
                continue;
            }
            if (tag.starts_with("<g ") || tag == "<g>") {
                openGroup(tag);
                continue;
            }
            if (tag.starts_with("</g>")) {
                closeGroup();
                continue;
            }
            if (tag.starts_with("<use ")) {
                use(tag);
                continue;
            }
            if (tag.starts_with("<text "))
                readText(tag, svg, tagEnd);
            // Faint grid lines lie under everything.
            if (attribute(tag, "stroke-opacity"))
                continue;
            if (tag.starts_with("<line "))
                readLine(tag);
            else if (tag.starts_with("<path "))
                readPath(tag);
            else if (tag.starts_with("<polygon "))
                readPolygon(tag);
            else if (tag.starts_with("<rect "))
                readRect(tag, svg, tagEnd);
        }
    }

private:
    // Where a group's elements start in each list, and how far its own
    // drawing is moved.
    struct Marks {
        std::size_t labels;
        std::size_t strokes;
        std::size_t rects;
    };
    // A group still open. Its shift is the sum of its own translation and those of the groups
    // around it.
    struct Group {
        std::string id;
        Marks start;
        double dx;
        double dy;
    };
    // A closed group that has a name. Its elements run from start up to, but not including, end in
    // each list.
    struct Defined {
        Marks start;
        Marks end;
        double dx;
        double dy;
    };

    Marks marksNow() const { return {labels.size(), strokes.size(), rects.size()}; }
    void openGroup(std::string_view tag) {
        double x = dx_;
        double y = dy_;
        if (const std::optional<std::string> transform = attribute(tag, "transform")) {
            double byX = 0;
            double byY = 0;
            // A failed assertion leaves only this function, and the walk over the tags goes on.
            // Assertions of this kind need a function that returns void, so they stand in these
            // helpers and not in the constructor.
            ASSERT_EQ(std::sscanf(transform->c_str(), "translate(%lf,%lf)", &byX, &byY), 2)
                << *transform;
            // Translations add up: a group moved by (10, 5) inside one moved by (0, 40) draws at
            // (10, 45).
            x += byX;
            y += byY;
        }
        groups_.push_back({attribute(tag, "id").value_or(""), marksNow(), x, y});
        dx_ = x;
        dy_ = y;
    }
    void closeGroup() {
        ASSERT_FALSE(groups_.empty());
        const Group group = groups_.back();
        groups_.pop_back();
        if (!group.id.empty()) {
            ASSERT_EQ(defined_.count(group.id), 0u) << "two groups named " << group.id;
            defined_[group.id] = {group.start, marksNow(), group.dx, group.dy};
        }
        // Back to the shift of the group around this one, or to none at the outermost level.
        dx_ = groups_.empty() ? 0 : groups_.back().dx;
        dy_ = groups_.empty() ? 0 : groups_.back().dy;
    }
    // A group drawn again, moved by `y` in the coordinates where <use> stands.
    void use(std::string_view tag) {
        const std::string href = attribute(tag, "xlink:href").value_or("");
        ASSERT_TRUE(href.starts_with("#")) << tag;
        const auto found = defined_.find(href.substr(1));
        ASSERT_NE(found, defined_.end()) << "no group " << href << " before its use";
        const Defined& group = found->second;
        // The recorded boxes already include the shift they were first drawn with, so it is taken
        // off before the new one counts. Take a named group within a group moved down by 100, with
        // a box at 130: used at y 300 outside any group, it moves by 0 + 300 - 100 = 200, to 330.
        const double byX = dx_ + std::stod(attribute(tag, "x").value_or("0")) - group.dx;
        const double byY = dy_ + std::stod(attribute(tag, "y").value_or("0")) - group.dy;
        const auto moved = [&](Box box) {
            box.left += byX;
            box.right += byX;
            box.top += byY;
            box.bottom += byY;
            return box;
        };
        // The end is the one recorded when the group closed, so the loop does not run into the
        // copies it appends. Those copies fall within the range of any named group that is open
        // around this tag, and are drawn again with it.
        for (std::size_t index = group.start.labels; index < group.end.labels; ++index)
            labels.push_back(moved(labels[index]));
        for (std::size_t index = group.start.strokes; index < group.end.strokes; ++index)
            strokes.push_back(moved(strokes[index]));
        for (std::size_t index = group.start.rects; index < group.end.rects; ++index) {
            Rect rect = rects[index];
            rect.x += byX;
            rect.y += byY;
            if (!rect.title.empty())
                fillsByTitle.emplace(rect.title, rect.fill);
            // Appended like a rectangle read from its own tag, so that the list stays in drawing
            // order and a later index means drawn on top.
            rects.push_back(std::move(rect));
        }
    }
    // For positions only. Widths, heights and font sizes are read with number, as a translation
    // does not change them.
    double x(std::string_view tag, std::string_view name) const { return number(tag, name) + dx_; }
    double y(std::string_view tag, std::string_view name) const { return number(tag, name) + dy_; }

    void readPatternShape(std::string_view tag, std::string& pattern, double& tile) {
        if (tag.starts_with("<pattern ")) {
            pattern = attribute(tag, "id").value();
            tile = number(tag, "width");
            // Makes the entry even if no shape follows, so that a pattern without shapes can still
            // be looked up.
            patterns[pattern];
        } else if (tag.starts_with("<rect ") && !pattern.empty()) {
            // The tile is taken as a square of its width: a rectangle of 4 by 8 in a tile of 8
            // covers 32 / 64 = 0.5 of it.
            patterns[pattern].push_back(
                {attribute(tag, "fill").value(),
                 std::stod(attribute(tag, "fill-opacity").value_or("1")),
                 number(tag, "width") * number(tag, "height") / (tile * tile)});
        } else if (tag.starts_with("<line ") && !pattern.empty()) {
            // Only the vertical extent counts, as for a line that runs down the tile: a stroke 3
            // wide and 8 long in a tile of 8 covers 24 / 64 = 0.375.
            const double length = std::abs(number(tag, "y2") - number(tag, "y1"));
            patterns[pattern].push_back({attribute(tag, "stroke").value(),
                                         std::stod(attribute(tag, "stroke-opacity").value_or("1")),
                                         number(tag, "stroke-width") * length / (tile * tile)});
        } else if (tag.starts_with("</pattern")) {
            pattern.clear();
        }
    }
    void readText(std::string_view tag, const std::string& svg, std::size_t tagEnd) {
        const std::string content =
            unescaped(std::string_view(svg).substr(tagEnd + 1, svg.find('<', tagEnd) - tagEnd - 1));
        const double size = number(tag, "font-size");
        const bool bold = attribute(tag, "font-weight") == "bold";
        const double textW = textWidth(content, size, bold);
        const std::string anchor = attribute(tag, "text-anchor").value_or("start");
        const double anchorX = x(tag, "x");
        // SVG places a text by its anchor, not by its left edge. A text 60 wide at x 100 starts at
        // 70 when anchored in the middle, at 40 when anchored at its end, and at 100 otherwise.
        const double left = anchor == "middle" ? anchorX - textW / 2
                            : anchor == "end"  ? anchorX - textW
                                               : anchorX;
        // The y of an SVG text is its baseline, so the box reaches up by the ascent and down by
        // the descent.
        const double baseline = y(tag, "y");
        labels.push_back({left, baseline - textAscent(size), left + textW,
                          baseline + textDescent(size), content,
                          attribute(tag, "fill").value_or(""), "", size, bold});
    }
    void addStroke(double x1, double y1, double x2, double y2, double halfWidth,
                   const std::string& what, std::string_view tag) {
        // A line may be drawn leftwards or upwards, so the ends are put in order first. With a
        // half width of 1, (50, 20)-(10, 20) fills (9, 19)-(51, 21). A slanted line would fill the
        // whole box around it.
        strokes.push_back({std::min(x1, x2) - halfWidth, std::min(y1, y2) - halfWidth,
                           std::max(x1, x2) + halfWidth, std::max(y1, y2) + halfWidth, what,
                           attribute(tag, "stroke").value_or(""),
                           attribute(tag, "stroke-dasharray").value_or("")});
    }
    static double halfStroke(std::string_view tag) {
        // A stroke without a width is 1 wide in SVG, so half of it is 0.5.
        return attribute(tag, "stroke-width") ? number(tag, "stroke-width") / 2 : 0.5;
    }
    void readLine(std::string_view tag) {
        addStroke(x(tag, "x1"), y(tag, "y1"), x(tag, "x2"), y(tag, "y2"), halfStroke(tag), "line",
                  tag);
    }
    void readPath(std::string_view tag) {
        // Once: a path may be long, and its attributes follow its data.
        const double half = halfStroke(tag);
        // Each segment gets a box of its own, because one box around the whole path would also
        // cover labels that no line touches.
        for (const Segment& segment : segmentsOf(attribute(tag, "d").value())) {
            addStroke(segment.x1 + dx_, segment.y1 + dy_, segment.x2 + dx_, segment.y2 + dy_, half,
                      "path", tag);
        }
    }
    void readPolygon(std::string_view tag) {
        std::istringstream points(attribute(tag, "points").value());
        // The edges start inside out, so that the first point replaces all four of them.
        Box box{1e18, 1e18, -1e18, -1e18, "marker", attribute(tag, "fill").value_or("")};
        double pointX = 0;
        double pointY = 0;
        char comma = 0;
        while (points >> pointX >> comma >> pointY) {
            box.left = std::min(box.left, pointX + dx_);
            box.top = std::min(box.top, pointY + dy_);
            box.right = std::max(box.right, pointX + dx_);
            box.bottom = std::max(box.bottom, pointY + dy_);
        }
        strokes.push_back(box);
    }
    void readRect(std::string_view tag, const std::string& svg, std::size_t tagEnd) {
        std::string title;
        // Only a title that follows the tag at once belongs to this rectangle. Its fill is noted
        // before the check for a place, so a rectangle without x still counts among the tooltips.
        if (svg.compare(tagEnd + 1, 7, "<title>") == 0) {
            const std::size_t from = tagEnd + 1 + 7;
            title =
                unescaped(std::string_view(svg).substr(from, svg.find("</title>", from) - from));
            fillsByTitle.emplace(title, attribute(tag, "fill").value_or(""));
        }
        if (!attribute(tag, "x"))
            return;  // the background, which has no place
        rects.push_back({x(tag, "x"), y(tag, "y"), number(tag, "width"), number(tag, "height"),
                         attribute(tag, "fill").value_or(""), title});
    }

    // The open groups, innermost last. Between tags, dx_ and dy_ equal the shift of the last one,
    // or 0 when none is open.
    std::vector<Group> groups_;
    std::map<std::string, Defined> defined_;
    double dx_ = 0;
    double dy_ = 0;
};

// Every overlap between two labels, sweeping down the picture.
inline std::vector<std::string> overlappingLabels(std::vector<Box> labels) {
    std::sort(labels.begin(), labels.end(),
              [](const Box& a, const Box& b) { return a.top < b.top; });
    std::vector<std::string> found;
    for (std::size_t first = 0; first < labels.size(); ++first) {
        // With the labels sorted by top, the first one that starts at or below this label's bottom
        // ends the search, since all after it start no higher. Looking only at later labels
        // reports each pair once.
        for (std::size_t second = first + 1;
             second < labels.size() && labels[second].top < labels[first].bottom; ++second) {
            if (labels[first].overlaps(labels[second])) {
                std::ostringstream out;
                out << labels[first] << " and " << labels[second];
                found.push_back(out.str());
            }
        }
    }
    return found;
}

// Every label that a stroke crosses; strokes are looked up by the 50-pixel
// rows of the picture they reach into.
inline std::vector<std::string> crossedLabels(const Picture& picture) {
    constexpr double rowHeight = 50;
    const auto rowOf = [](double y) { return static_cast<long>(std::floor(y / rowHeight)); };
    std::map<long, std::vector<const Box*>> rows;
    for (const Box& stroke : picture.strokes) {
        // A stroke from 40 to 120 is entered in rows 0, 1 and 2. A label and a stroke that overlap
        // share some height and so at least one row, which is why no crossing is missed.
        for (long row = rowOf(stroke.top); row <= rowOf(stroke.bottom); ++row)
            rows[row].push_back(&stroke);
    }
    std::vector<std::string> found;
    for (const Box& label : picture.labels) {
        // A stroke and a label may share several rows; this keeps the pair from being tested and
        // reported once for each.
        std::set<const Box*> seen;
        for (long row = rowOf(label.top); row <= rowOf(label.bottom); ++row) {
            for (const Box* stroke : rows[row]) {
                if (seen.insert(stroke).second && label.overlaps(*stroke)) {
                    std::ostringstream out;
                    out << label << " crossed by " << *stroke;
                    found.push_back(out.str());
                }
            }
        }
    }
    return found;
}

// At most ten, to keep a failure message short; the caller prints the full count beside them.
inline std::string firstFew(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t index = 0; index < std::min<std::size_t>(problems.size(), 10); ++index)
        text += problems[index] + "\n";
    return text;
}

inline void expectReadable(const Picture& picture) {
    // Without labels every check below would pass, so a picture from which none was read must fail
    // here.
    ASSERT_GT(picture.labels.size(), 0u);
    const std::vector<std::string> overlaps = overlappingLabels(picture.labels);
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, among them\n"
                                  << firstFew(overlaps);
    const std::vector<std::string> crossed = crossedLabels(picture);
    EXPECT_TRUE(crossed.empty()) << crossed.size() << " labels crossed, among them\n"
                                 << firstFew(crossed);
    for (const Box& label : picture.labels) {
        // A label may touch the picture's edge but not pass it.
        EXPECT_TRUE(label.left >= 0 && label.right <= picture.width && label.top >= 0 &&
                    label.bottom <= picture.height)
            << label << " leaves the picture";
    }
}

}  // namespace svg_picture
