// The timeline picture stays readable however busy the run: no label covers
// another label, a line or a marker, every label lies inside the picture,
// and the strip's colours are the legend's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "module_loader/module_library.h"
#include "script/runner.h"
#include "script/stream_lines.h"
#include "timeline/svg.h"
#include "timeline/text_width.h"

using namespace nimbrel_sim;

namespace {

struct Box {
    double left;
    double top;
    double right;
    double bottom;
    std::string what;

    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << '"' << box.what << "\" at (" << box.left << ", " << box.top << ")-(" << box.right
               << ", " << box.bottom << ")";
}

std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t start = tag.find(key);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = start + key.size();
    return std::string(tag.substr(from, tag.find('"', from) - from));
}

double number(std::string_view tag, std::string_view name) {
    return std::stod(attribute(tag, name).value());
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '&') {
            out += text[at];
            continue;
        }
        const std::size_t end = text.find(';', at);
        const std::string_view entity = text.substr(at, end - at + 1);
        out += entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : '"';
        at = end;
    }
    return out;
}

// What the picture draws, read back from its text: the boxes its labels
// fill, and what a label must keep clear of.
struct Picture {
    double width = 0;
    double height = 0;
    std::vector<Box> labels;
    std::vector<Box> strokes;                              // lines, path segments and markers
    std::multimap<std::string, std::string> fillsByTitle;  // rectangles with a tooltip

    explicit Picture(const std::string& svg) {
        const std::size_t defsEnd = svg.find("</defs>");
        for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
            const std::size_t tagEnd = svg.find('>', at);
            const std::string_view tag(svg.data() + at, tagEnd - at + 1);
            if (tag.starts_with("<svg ")) {
                width = number(tag, "width");
                height = number(tag, "height");
            }
            if (at < defsEnd)
                continue;  // the patterns' own shapes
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
            else if (tag.starts_with("<rect ") && svg.compare(tagEnd + 1, 7, "<title>") == 0)
                readTitledRect(tag, svg, tagEnd);
        }
    }

private:
    void readText(std::string_view tag, const std::string& svg, std::size_t tagEnd) {
        const std::string content =
            unescaped(std::string_view(svg).substr(tagEnd + 1, svg.find('<', tagEnd) - tagEnd - 1));
        const double size = number(tag, "font-size");
        const double textW = textWidth(content, size, attribute(tag, "font-weight") == "bold");
        const std::string anchor = attribute(tag, "text-anchor").value_or("start");
        const double x = number(tag, "x");
        const double left = anchor == "middle" ? x - textW / 2 : anchor == "end" ? x - textW : x;
        const double y = number(tag, "y");
        labels.push_back(
            {left, y - textAscent(size), left + textW, y + textDescent(size), content});
    }
    void addStroke(double x1, double y1, double x2, double y2, double halfWidth,
                   const std::string& what) {
        strokes.push_back({std::min(x1, x2) - halfWidth, std::min(y1, y2) - halfWidth,
                           std::max(x1, x2) + halfWidth, std::max(y1, y2) + halfWidth, what});
    }
    static double halfStroke(std::string_view tag) {
        return attribute(tag, "stroke-width") ? number(tag, "stroke-width") / 2 : 0.5;
    }
    void readLine(std::string_view tag) {
        addStroke(number(tag, "x1"), number(tag, "y1"), number(tag, "x2"), number(tag, "y2"),
                  halfStroke(tag), "line");
    }
    void readPath(std::string_view tag) {
        std::istringstream data(attribute(tag, "d").value());
        double x = 0;
        double y = 0;
        char command = 0;
        while (data >> command) {
            double to = 0;
            data >> to;
            if (command == 'M') {
                x = to;
                data >> y;
            } else if (command == 'H') {
                addStroke(x, y, to, y, halfStroke(tag), "path");
                x = to;
            } else if (command == 'V') {
                addStroke(x, y, x, to, halfStroke(tag), "path");
                y = to;
            }
        }
    }
    void readPolygon(std::string_view tag) {
        std::istringstream points(attribute(tag, "points").value());
        Box box{1e18, 1e18, -1e18, -1e18, "marker"};
        double x = 0;
        double y = 0;
        char comma = 0;
        while (points >> x >> comma >> y) {
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y), "marker"};
        }
        strokes.push_back(box);
    }
    void readTitledRect(std::string_view tag, const std::string& svg, std::size_t tagEnd) {
        const std::size_t from = tagEnd + 1 + 7;
        fillsByTitle.emplace(
            unescaped(std::string_view(svg).substr(from, svg.find("</title>", from) - from)),
            attribute(tag, "fill").value_or(""));
    }
};

// Every overlap between two labels, sweeping down the picture.
std::vector<std::string> overlappingLabels(std::vector<Box> labels) {
    std::sort(labels.begin(), labels.end(),
              [](const Box& a, const Box& b) { return a.top < b.top; });
    std::vector<std::string> found;
    for (std::size_t first = 0; first < labels.size(); ++first) {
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
std::vector<std::string> crossedLabels(const Picture& picture) {
    constexpr double rowHeight = 50;
    const auto rowOf = [](double y) { return static_cast<long>(std::floor(y / rowHeight)); };
    std::map<long, std::vector<const Box*>> rows;
    for (const Box& stroke : picture.strokes) {
        for (long row = rowOf(stroke.top); row <= rowOf(stroke.bottom); ++row)
            rows[row].push_back(&stroke);
    }
    std::vector<std::string> found;
    for (const Box& label : picture.labels) {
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

std::string firstFew(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t index = 0; index < std::min<std::size_t>(problems.size(), 10); ++index)
        text += problems[index] + "\n";
    return text;
}

void expectReadable(const Picture& picture) {
    ASSERT_GT(picture.labels.size(), 0u);
    const std::vector<std::string> overlaps = overlappingLabels(picture.labels);
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, among them\n"
                                  << firstFew(overlaps);
    const std::vector<std::string> crossed = crossedLabels(picture);
    EXPECT_TRUE(crossed.empty()) << crossed.size() << " labels crossed, among them\n"
                                 << firstFew(crossed);
    for (const Box& label : picture.labels) {
        EXPECT_TRUE(label.left >= 0 && label.right <= picture.width && label.top >= 0 &&
                    label.bottom <= picture.height)
            << label << " leaves the picture";
    }
}

// The picture of the busy script; every check of it needs the script to have
// played, so call it under ASSERT_NO_FATAL_FAILURE.
void drawBusyScript(std::string& svg) {
    std::ifstream script(NIMBREL_BUSY_SCRIPT, std::ios::binary);
    ASSERT_TRUE(script) << NIMBREL_BUSY_SCRIPT;
    std::ostringstream out;
    std::ostringstream err;
    StreamLines source(script);
    ScriptOutcome outcome = runScript(
        {"busy.nsim", source}, {module_loader::defaultModulePath(), false, true, {}}, out, err);
    ASSERT_EQ(outcome.status, 0) << err.str();
    ASSERT_TRUE(outcome.timeline.has_value());
    svg = renderTimelineSvg({std::move(*outcome.timeline)});
}

TEST(TimelinePicture, BusyScriptHasNoLabelOverAnotherOrOverALine) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    const Picture picture(svg);
    ASSERT_NO_FATAL_FAILURE(expectReadable(picture));
    // The lanes' names and percentages, the hidden tags and the notes are
    // all there to be checked.
    const auto count = [&](std::string_view text) {
        return std::count_if(picture.labels.begin(), picture.labels.end(),
                             [&](const Box& label) { return label.what == text; });
    };
    EXPECT_EQ(count("car 15"), 1);
    EXPECT_EQ(count("100%"), 16);
    EXPECT_GE(count("hidden"), 4);
    EXPECT_EQ(count("fill NaN") + count("NaN"), 1);
}

TEST(TimelinePicture, StripShowsEveryContextInItsLegendColour) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    const Picture picture(svg);
    std::map<std::string, std::string> legend;
    std::set<std::string> colours;
    for (const auto& [title, fill] : picture.fillsByTitle) {
        if (title.find(" from ") == std::string::npos && title != "no event") {
            legend[title] = fill;
            EXPECT_TRUE(colours.insert(fill).second) << title << " shares its colour " << fill;
        }
    }
    const char* const contexts[] = {
        "no game",         "freeplay",          "offline match", "online match",
        "custom training", "module not loaded", "on, waiting",   "on, hiding by range",
        "plug-in off",     "plug-in released"};
    for (const std::string context : contexts) {
        ASSERT_EQ(legend.count(context), 1u) << context << " is not in the legend";
        int spans = 0;
        for (const auto& [title, fill] : picture.fillsByTitle) {
            if (title.starts_with(context + " from ") ||
                title.starts_with(context + ", no event from ")) {
                ++spans;
                EXPECT_EQ(fill, legend[context]) << title;
            }
        }
        EXPECT_GT(spans, 0) << "no span of " << context;
    }
    EXPECT_EQ(picture.fillsByTitle.count("no event"), 1u);
    EXPECT_NE(std::find_if(picture.fillsByTitle.begin(), picture.fillsByTitle.end(),
                           [](const auto& entry) {
                               return entry.first.starts_with("offline match, no event from ");
                           }),
              picture.fillsByTitle.end());
}

// Commands too close together for their labels are not lost: each one's
// label is drawn, or is the tooltip of its marker or of its crowd.
TEST(TimelinePicture, BusyScriptNamesEveryCommand) {
    std::string svg;
    ASSERT_NO_FATAL_FAILURE(drawBusyScript(svg));
    for (const char* range : {"(10,30)", "(20,40)", "(30,50)", "(40,60)", "(50,70)", "(60,80)",
                              "(70,90)", "(80,100)", "(0,100)", "50", "(45,55)"}) {
        EXPECT_NE(svg.find("nimbrel_boost_range &quot;" + std::string(range) + "&quot;"),
                  std::string::npos)
            << range;
    }
    EXPECT_NE(svg.find(">match online<"), std::string::npos);
}

// The largest run the program allows, with a long name, crowds of commands
// and lanes full of changes.
RecordedRun largestRun() {
    RecordedRun run;
    run.name = std::string(300, 'n') + ".nsim";
    run.end = 100'000'000'000;
    const sim::GameKind kinds[] = {sim::GameKind::None,        sim::GameKind::OfflineMatch,
                                   sim::GameKind::OnlineMatch, sim::GameKind::OfflineMatch,
                                   sim::GameKind::Freeplay,    sim::GameKind::CustomTraining};
    const PluginPhase phases[] = {PluginPhase::NotLoaded, PluginPhase::On, PluginPhase::Off,
                                  PluginPhase::On, PluginPhase::Released};
    for (int change = 0; change < 60; ++change) {
        run.context.push_back({change * 1'600'000'000LL,
                               {kinds[change % 6],
                                change % 7 != 3,
                                phases[change % 5],
                                {0.25f + 0.01f * static_cast<float>(change % 10), 0.75f}}});
    }
    for (int car = 0; car < 1000; ++car) {
        std::vector<CarSample> lane{{0, std::nullopt}};
        for (int change = 1; change < 40; ++change) {
            const float fill = static_cast<float>((car * 7 + change * 13) % 101) / 100.0f;
            const bool hidden = fill >= 0.75f;
            CarState state{change % 11 != 5, change % 13 != 7, change % 17 == 8 ? NAN : fill,
                           hidden ? 1u : 0u, hidden ? 1u : 0u};
            lane.push_back({change * 2'500'000'000LL + car * 1000LL, state});
        }
        run.cars.push_back(std::move(lane));
    }
    // A crowd of a thousand commands in the first hour, then commands now
    // and then, some with long labels.
    for (int mark = 0; mark < 1000; ++mark)
        run.marks.push_back({mark * 3'600'000LL, "set nimbrel_boost_range \"(" +
                                                     std::to_string(mark % 100) + ",100)\""});
    for (int mark = 1; mark < 60; ++mark) {
        run.marks.push_back({mark * 1'650'000'000LL, mark % 4 == 0   ? "match offline"
                                                     : mark % 4 == 1 ? "set nimbrel_enabled \"1\""
                                                                     : std::string(60, 'x')});
    }
    std::stable_sort(run.marks.begin(), run.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.at < b.at; });
    return run;
}

TEST(TimelinePicture, LargestRunHasNoLabelOverAnotherOrOverALine) {
    const Picture picture(renderTimelineSvg({largestRun()}));
    ASSERT_NO_FATAL_FAILURE(expectReadable(picture));
    EXPECT_GT(picture.height, 1000 * 82.0);
}

}  // namespace
