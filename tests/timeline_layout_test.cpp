// Where a section of the timeline picture puts things, without drawing it:
// the ticks of the time axis, the groups of lanes that repeat the commands
// and the strip within a screen, the rows of the commands' labels, the
// numbers of the commands that found no room and their key, the lanes and
// the fill's scale inside them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "session/wording.h"
#include "sim/clock.h"
#include "timeline/command_key.h"
#include "timeline/recorder.h"
#include "timeline/section_layout.h"
#include "timeline/style.h"
#include "timeline/text_width.h"

using namespace nimbrel_sim;

namespace {

constexpr double plotLeft = 80;

RecordedRun runOf(sim::Micros end, std::vector<Mark> marks = {}, std::size_t cars = 0) {
    RecordedRun run;
    run.name = "layout.nsim";
    run.end = end;
    run.marks = std::move(marks);
    run.cars.resize(cars, {{0, std::nullopt}});
    return run;
}

struct TickCase {
    sim::Micros end;
    std::vector<std::string> labels;
};

void PrintTo(const TickCase& tickCase, std::ostream* out) {
    *out << "a run of " << tickCase.end << " microseconds";
}

class Ticks : public ::testing::TestWithParam<TickCase> {};

// A 1-2-5 step gives at most about a dozen ticks, from 0 to the run's end,
// which lies at the plot's right edge however short the run: a run of a
// fifth of a second, or of a microsecond, takes the whole width.
TEST_P(Ticks, StepOneTwoFiveFromTheStartToTheEnd) {
    const SectionLayout layout(runOf(GetParam().end), plotLeft, false);
    std::vector<std::string> labels;
    for (const SectionLayout::Tick& tick : layout.ticks())
        labels.push_back(tick.label);
    EXPECT_EQ(labels, GetParam().labels);
    ASSERT_FALSE(layout.ticks().empty());
    EXPECT_DOUBLE_EQ(layout.ticks().front().x, plotLeft);
    for (std::size_t index = 1; index < layout.ticks().size(); ++index) {
        EXPECT_NEAR(layout.ticks()[index].x - layout.ticks()[index - 1].x,
                    layout.ticks()[1].x - layout.ticks()[0].x, 1e-9);
    }
    EXPECT_LE(layout.ticks().back().x, plotRight + 1e-9);
    EXPECT_DOUBLE_EQ(layout.x(GetParam().end), plotRight);
}

INSTANTIATE_TEST_SUITE_P(
    RunLengths, Ticks,
    ::testing::Values(TickCase{1, {"0.000000 s", "0.000001 s"}},
                      // Twelve steps of 10 µs exactly, which a step that drifts
                      // from decade to decade would take for more.
                      TickCase{120,
                               {"0.00000 s", "0.00001 s", "0.00002 s", "0.00003 s", "0.00004 s",
                                "0.00005 s", "0.00006 s", "0.00007 s", "0.00008 s", "0.00009 s",
                                "0.00010 s", "0.00011 s", "0.00012 s"}},
                      TickCase{1'500,
                               {"0.0000 s", "0.0002 s", "0.0004 s", "0.0006 s", "0.0008 s",
                                "0.0010 s", "0.0012 s", "0.0014 s"}},
                      TickCase{200'000,
                               {"0.00 s", "0.02 s", "0.04 s", "0.06 s", "0.08 s", "0.10 s",
                                "0.12 s", "0.14 s", "0.16 s", "0.18 s", "0.20 s"}},
                      TickCase{2'500'000, {"0.0 s", "0.5 s", "1.0 s", "1.5 s", "2.0 s", "2.5 s"}},
                      TickCase{15'000'000,
                               {"0 s", "2 s", "4 s", "6 s", "8 s", "10 s", "12 s", "14 s"}},
                      TickCase{100'000'000'000,
                               {"0 s", "10000 s", "20000 s", "30000 s", "40000 s", "50000 s",
                                "60000 s", "70000 s", "80000 s", "90000 s", "100000 s"}}),
    [](const ::testing::TestParamInfo<TickCase>& info) {
        return "Micros" + std::to_string(info.param.end);
    });

// A script that stopped says where and why under the title, in bold lines
// that fit the picture, broken after commas, above the first group; and
// stands where it stopped as a mark of its own, after the commands of that
// instant.
TEST(SectionLayout, AStopSaysWhyInLinesThatFitAndMarksWhereItStopped) {
    RecordedRun run = runOf(10'000'000, {{10'000'000, "expect cvar"}});
    const std::string reason = "expected nimbrel_boost_range \"" + std::string(60, 'a') +
                               "\", got \"" + std::string(60, 'b') + "\"";
    run.stop = ScriptStop{10'000'000, "at line 3", reason};
    const SectionLayout layout(run, plotLeft, true);

    const std::vector<std::string>& note = layout.stopNote();
    ASSERT_GE(note.size(), 2u);
    std::string whole;
    for (const std::string& line : note) {
        EXPECT_LE(textWidth(line, stopNoteSize, true), pictureWidth - 2 * margin) << line;
        whole += line;
    }
    EXPECT_EQ(whole, "The script stopped at line 3, at 10 s: " + reason);
    EXPECT_GT(layout.stopNoteBaseline(0), titleHeight);
    EXPECT_GT(layout.groupTop(0), layout.stopNoteBaseline(note.size() - 1));

    ASSERT_EQ(layout.marks().size(), 2u);
    const SectionLayout::PlacedMark& stop = layout.marks().back();
    EXPECT_TRUE(stop.stop);
    EXPECT_FALSE(layout.marks().front().stop);
    EXPECT_EQ(stop.label, "stopped at line 3");
    EXPECT_EQ(stop.tooltip(), "stopped at line 3 at 10 s: " + reason);
}

TEST(SectionLayout, CommandsOfOneInstantShareALabel) {
    const SectionLayout layout(
        runOf(10'000'000, {{2'000'000, "match offline"}, {2'000'000, "load"}, {5'000'000, "x"}}),
        plotLeft, false);
    ASSERT_EQ(layout.marks().size(), 2u);
    EXPECT_EQ(layout.marks()[0].label, "match offline, load");
    EXPECT_EQ(layout.marks()[0].row, 0);
    EXPECT_EQ(layout.marks()[1].label, "x");
}

// The label of a placed mark, left to right.
struct Span {
    double left;
    double right;
};

Span labelOf(const SectionLayout& layout, const SectionLayout::PlacedMark& mark) {
    const double x = layout.x(mark.at);
    const double width = textWidth(mark.label, markSize);
    return mark.toTheLeft ? Span{x - 3 - width, x - 3} : Span{x + 3, x + 3 + width};
}

bool closer(const Span& a, const Span& b, double gap) {
    return a.left < b.right + gap && b.left < a.right + gap;
}

// The commands without a label are numbered 1, 2, ... in the order of time,
// and each number stands in exactly one tag, whose text names its first and
// last number. A tag lies near its markers, keeps clear of the other tags,
// breaks every command's line that would touch it, and stays in the picture.
void expectEveryNumberTaggedNearItsMarks(const SectionLayout& layout) {
    const std::vector<SectionLayout::PlacedMark>& marks = layout.marks();
    int expected = 0;
    for (const SectionLayout::PlacedMark& mark : marks)
        EXPECT_EQ(mark.number, mark.row < 0 ? ++expected : 0) << "the command at " << mark.at;

    std::vector<int> tagsOfNumber(static_cast<std::size_t>(expected) + 1, 0);
    std::vector<Span> tagSpans;
    for (const SectionLayout::NumberTag& tag : layout.numberTags()) {
        ASSERT_LE(tag.first, tag.last);
        ASSERT_LT(tag.last, marks.size());
        const int from = marks[tag.first].number;
        const int to = marks[tag.last].number;
        ASSERT_GT(from, 0) << tag.text;
        ASSERT_GT(to, 0) << tag.text;
        EXPECT_EQ(tag.text, from == to ? std::to_string(from)
                                       : std::to_string(from) + "-" + std::to_string(to));
        for (std::size_t index = tag.first; index <= tag.last; ++index) {
            if (marks[index].number > 0)
                ++tagsOfNumber[static_cast<std::size_t>(marks[index].number)];
        }
        const Span box{tag.left, tag.left + textWidth(tag.text, noteSize, true)};
        EXPECT_GE(box.left, plotLeft) << tag.text;
        EXPECT_LE(box.right, pictureWidth - 6) << tag.text;
        // Near: within a short reach of the span of its markers.
        const double firstX = layout.x(marks[tag.first].at);
        const double lastX = layout.x(marks[tag.last].at);
        EXPECT_TRUE(closer(box, {firstX - 3.5, lastX + 3.5}, 45))
            << tag.text << " at " << box.left << " for markers from " << firstX << " to " << lastX;
        for (const SectionLayout::PlacedMark& mark : marks) {
            const double x = layout.x(mark.at);
            if (closer(box, {x - 0.5, x + 0.5}, clearance)) {
                EXPECT_TRUE(mark.underTag) << tag.text << " over the line at " << mark.at;
            }
        }
        for (const Span& other : tagSpans)
            EXPECT_FALSE(closer(box, other, clearance)) << tag.text << " over another tag";
        tagSpans.push_back(box);
    }
    for (int number = 1; number <= expected; ++number)
        EXPECT_EQ(tagsOfNumber[static_cast<std::size_t>(number)], 1) << "number " << number;
}

// Many commands at random times, some close together: two labels of a row
// keep their clearance, no command's line runs through a label in a row
// below its own, and every label stays inside the picture.
TEST(SectionLayout, PlacedLabelsKeepClearOfOneAnotherAndOfTheLines) {
    std::mt19937 random(17);
    std::vector<Mark> marks;
    marks.reserve(300);
    sim::Micros at = 0;
    for (int mark = 0; mark < 300; ++mark) {
        at += static_cast<sim::Micros>(random() % 400'000);
        marks.push_back({at, std::string(1 + random() % 30, 'w')});
    }
    const SectionLayout layout(runOf(at, marks), plotLeft, false);
    expectEveryNumberTaggedNearItsMarks(layout);

    int placed = 0;
    for (const SectionLayout::PlacedMark& mark : layout.marks()) {
        if (mark.row < 0)
            continue;
        ++placed;
        const Span label = labelOf(layout, mark);
        EXPECT_GE(label.left, plotLeft) << mark.label << " at " << mark.at;
        EXPECT_LE(label.right, pictureWidth - 6) << mark.label << " at " << mark.at;
        for (const SectionLayout::PlacedMark& other : layout.marks()) {
            if (&other == &mark || other.row < 0)
                continue;
            if (other.row == mark.row) {
                EXPECT_FALSE(closer(label, labelOf(layout, other), clearance))
                    << "labels at " << mark.at << " and " << other.at << " in row " << mark.row;
            }
            // The line of `other` runs down from its own row.
            const double line = layout.x(other.at);
            if (other.row < mark.row) {
                EXPECT_FALSE(closer(label, {line - 0.5, line + 0.5}, clearance))
                    << "the line at " << other.at << " crosses the label at " << mark.at;
            }
        }
    }
    // The test means something only if many labels found a row, and some none.
    EXPECT_GT(placed, 20);
    EXPECT_LT(placed, static_cast<int>(layout.marks().size()));
}

// Commands whose labels are wider than the picture find no row anywhere, so
// each gets a number wherever it stands.
struct TagCase {
    const char* name;
    std::vector<sim::Micros> at;
    std::vector<std::string> tags;
};

void PrintTo(const TagCase& tagCase, std::ostream* out) {
    *out << tagCase.name;
}

// Crowds of commands, each of `count` commands a microsecond apart from
// `first`, which the picture cannot tell apart.
struct Crowd {
    sim::Micros first;
    int count;
};

std::vector<sim::Micros> crowds(std::initializer_list<Crowd> groups) {
    std::vector<sim::Micros> at;
    for (const Crowd& crowd : groups) {
        for (int command = 0; command < crowd.count; ++command)
            at.push_back(crowd.first + command);
    }
    return at;
}

class NumberTags : public ::testing::TestWithParam<TagCase> {};

// A tag that numbers one command reads as that number; markers close
// together share a tag from their first number to their last, which stays
// inside the picture at either end of the run.
TEST_P(NumberTags, GiveALoneCommandItsNumberAndACrowdItsFirstAndLast) {
    std::vector<Mark> marks;
    for (const sim::Micros at : GetParam().at)
        marks.push_back({at, std::string(120, 'w')});
    const SectionLayout layout(runOf(10'000'000, marks), plotLeft, false);
    std::vector<std::string> tags;
    for (const SectionLayout::NumberTag& tag : layout.numberTags())
        tags.push_back(tag.text);
    EXPECT_EQ(tags, GetParam().tags);
    expectEveryNumberTaggedNearItsMarks(layout);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, NumberTags,
    ::testing::Values(
        TagCase{"Alone", {5'000'000}, {"1"}},
        TagCase{"Apart", {1'000'000, 5'000'000, 9'000'000}, {"1", "2", "3"}},
        TagCase{"CrowdThenAlone", {1'000'000, 1'010'000, 1'020'000, 9'000'000}, {"1-3", "4"}},
        TagCase{"CrowdsAtBothEnds", crowds({{0, 99}, {10'000'000 - 21, 21}}), {"1-99", "100-120"}}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

// A crowd of commands in one moment cannot take the room of a command that
// stands alone. Those that find no row get numbers beside their markers,
// one tag for a crowd of markers, and the key under the section gives each
// number its command and time, in the order of the numbers; a tag's tooltip
// lists its first forty commands.
TEST(SectionLayout, CommandsWithoutRoomAreNumberedAtTheirMarksAndInTheKey) {
    std::vector<Mark> marks;
    marks.reserve(61);
    for (int mark = 0; mark < 60; ++mark) {
        marks.push_back(
            {10'000'000 + mark * 1000, "set nimbrel_boost_range " + std::to_string(mark)});
    }
    marks.push_back({60'000'000, "match online"});
    const SectionLayout layout(runOf(100'000'000, marks, 2), plotLeft, false);

    ASSERT_EQ(layout.marks().size(), 61u);
    EXPECT_EQ(layout.marks().back().row, 0);
    std::vector<const SectionLayout::PlacedMark*> numbered;
    for (const SectionLayout::PlacedMark& mark : layout.marks()) {
        if (mark.number > 0)
            numbered.push_back(&mark);
    }
    ASSERT_GT(numbered.size(), 40u);
    expectEveryNumberTaggedNearItsMarks(layout);

    bool longTag = false;
    for (const SectionLayout::NumberTag& tag : layout.numberTags()) {
        const int count = layout.marks()[tag.last].number - layout.marks()[tag.first].number + 1;
        std::size_t listed = 0;
        for (std::size_t at = tag.tooltip.find(" at "); at != std::string::npos;
             at = tag.tooltip.find(" at ", at + 1)) {
            ++listed;
        }
        EXPECT_EQ(listed, static_cast<std::size_t>(std::min(count, 40))) << tag.tooltip;
        if (count > 40) {
            longTag = true;
            EXPECT_TRUE(tag.tooltip.ends_with("; and " + std::to_string(count - 40) + " more"))
                << tag.tooltip;
        }
    }
    EXPECT_TRUE(longTag);

    // The heading, then a number and its text for each numbered command.
    const std::vector<CommandKey::Line>& lines = layout.key().lines();
    ASSERT_EQ(lines.size(), 1 + 2 * numbered.size());
    for (std::size_t entry = 0; entry < numbered.size(); ++entry) {
        const CommandKey::Line& number = lines[1 + 2 * entry];
        const CommandKey::Line& text = lines[2 + 2 * entry];
        EXPECT_EQ(number.text, std::to_string(numbered[entry]->number));
        EXPECT_TRUE(number.bold);
        EXPECT_EQ(text.text,
                  numbered[entry]->label + " at " + sim::secondsText(numbered[entry]->at));
        EXPECT_DOUBLE_EQ(text.baseline, number.baseline);
    }
    // Under the last axis and its caption, inside the section.
    ASSERT_EQ(layout.keyTops().size(), 1u);
    for (const CommandKey::Line& line : lines) {
        const double top = layout.keyTops().back() + line.baseline - textAscent(line.size);
        EXPECT_GT(top, layout.lanesBottom() + 34 + 4) << line.text;
        EXPECT_LT(layout.keyTops().back() + line.baseline + textDescent(line.size), layout.height())
            << line.text;
    }
}

// The lanes come in groups, each headed by the rows of the commands' labels,
// their markers and numbers and the strip, and followed by an axis; the next
// group starts under that axis. A group is as large as a screen allows: from
// a strip to the bottom of the next one is at most a screen's height, and
// would be more with one lane more. How many lanes that is depends on the
// rows of labels above the strip.
struct GroupCase {
    const char* name;
    std::size_t lanes;
    std::vector<Mark> marks;
};

void PrintTo(const GroupCase& groupCase, std::ostream* out) {
    *out << groupCase.lanes << " lanes, " << groupCase.name;
}

// Commands close enough together to fill every row of labels and to number
// the rest.
std::vector<Mark> crowdOfCommands() {
    std::vector<Mark> marks;
    marks.reserve(40);
    for (int mark = 0; mark < 40; ++mark)
        marks.push_back(
            {1'000'000 + mark * 20'000, "set nimbrel_boost_range " + std::to_string(mark)});
    return marks;
}

class Groups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Groups, RepeatTheCommandsAndTheStripWithinAScreen) {
    const GroupCase& groupCase = GetParam();
    const SectionLayout layout(runOf(10'000'000, groupCase.marks, groupCase.lanes), plotLeft,
                               false);
    const std::size_t perGroup = layout.lanesPerGroup();
    ASSERT_GE(perGroup, 1u);
    ASSERT_EQ(layout.groups(),
              std::max<std::size_t>(1, (groupCase.lanes + perGroup - 1) / perGroup));
    std::size_t lanes = 0;
    for (std::size_t group = 0; group < layout.groups(); ++group) {
        const std::size_t inGroup = layout.lanesIn(group);
        EXPECT_EQ(inGroup, group + 1 < layout.groups() ? perGroup : groupCase.lanes - lanes)
            << "group " << group;
        // From the top: the labels, the markers, the numbers, the strip, the lanes.
        EXPECT_DOUBLE_EQ(layout.axisTop(group), layout.groupTop(group));
        EXPECT_GE(layout.markerTop(group), layout.axisTop(group) + groupAxisHeight);
        EXPECT_LE(layout.markerTop(group) + markerRowHeight, layout.numberTop(group));
        EXPECT_LE(layout.numberTop(group), layout.stripTop(group));
        EXPECT_DOUBLE_EQ(layout.groupTop(group), layout.groupTop(0) + group * layout.groupPeriod());
        for (std::size_t lane = lanes; lane < lanes + inGroup; ++lane) {
            if (lane == lanes)
                EXPECT_GE(layout.laneTop(lane), layout.stripTop(group) + stripHeight + 2);
            else
                EXPECT_DOUBLE_EQ(layout.laneTop(lane) - layout.laneTop(lane - 1),
                                 laneHeight + laneGap);
        }
        if (inGroup > 0) {
            EXPECT_DOUBLE_EQ(layout.lanesBottom(group),
                             layout.laneTop(lanes + inGroup - 1) + laneHeight);
        }
        if (group + 1 < layout.groups()) {
            EXPECT_DOUBLE_EQ(layout.axisTop(group + 1), layout.lanesBottom(group));
        }
        lanes += inGroup;
    }
    EXPECT_EQ(lanes, groupCase.lanes);
    EXPECT_LE(layout.groupPeriod() + stripHeight, screenHeight);
    EXPECT_GT(layout.groupPeriod() + laneHeight + laneGap + stripHeight, screenHeight);
}

INSTANTIATE_TEST_SUITE_P(LaneCounts, Groups,
                         ::testing::Values(GroupCase{"NoCommands", 0, {}},
                                           GroupCase{"NoCommands", 1, {}},
                                           GroupCase{"NoCommands", 9, {}},
                                           GroupCase{"NoCommands", 10, {}},
                                           GroupCase{"OneCommand", 8, {{1'000'000, "load"}}},
                                           GroupCase{"OneCommand", 9, {{1'000'000, "load"}}},
                                           GroupCase{"OneCommand", 200, {{1'000'000, "load"}}},
                                           GroupCase{"ACrowdOfCommands", 15, crowdOfCommands()},
                                           GroupCase{"ACrowdOfCommands", 1000, crowdOfCommands()}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) {
                             return "Lanes" + std::to_string(info.param.lanes) + info.param.name;
                         });

// The crowd fills the rows and numbers the rest, which makes a group's
// header as tall as it gets, and a group hold fewer lanes than with one
// command.
TEST(SectionLayout, TallerHeadersMakeSmallerGroups) {
    const SectionLayout crowd(runOf(10'000'000, crowdOfCommands(), 100), plotLeft, false);
    const SectionLayout one(runOf(10'000'000, {{1'000'000, "load"}}, 100), plotLeft, false);
    EXPECT_FALSE(crowd.numberTags().empty());
    EXPECT_DOUBLE_EQ(crowd.markerTop(0) - (crowd.markBaseline(0, 0) - 11),
                     maximumMarkRows * markRowHeight);
    EXPECT_LT(crowd.lanesPerGroup(), one.lanesPerGroup());
}

// The key of the numbered commands stands under the last axis; with several
// groups it stands at the top too, above the first group, so that a reader
// deep in the lanes finds it at either end.
TEST(SectionLayout, TheKeyStandsAtTheTopTooWhenThereAreSeveralGroups) {
    const std::size_t perGroup =
        SectionLayout(runOf(10'000'000, crowdOfCommands(), 30), plotLeft, false).lanesPerGroup();
    // Two lanes, a full group, one lane more (exactly two groups), and many.
    for (const std::size_t lanes : {std::size_t{2}, perGroup, perGroup + 1, 3 * perGroup + 1}) {
        SCOPED_TRACE(std::to_string(lanes) + " lanes");
        const SectionLayout layout(runOf(10'000'000, crowdOfCommands(), lanes), plotLeft, false);
        ASSERT_GT(layout.key().height(), 0);
        const double bottomKey = layout.lanesBottom() + axisHeight;
        EXPECT_DOUBLE_EQ(layout.keyTops().back(), bottomKey);
        EXPECT_DOUBLE_EQ(layout.height(), bottomKey + layout.key().height());
        if (lanes <= perGroup) {
            EXPECT_EQ(layout.groups(), 1u);
            EXPECT_EQ(layout.keyTops().size(), 1u);
            continue;
        }
        EXPECT_EQ(layout.groups(), (lanes + perGroup - 1) / perGroup);
        ASSERT_EQ(layout.keyTops().size(), 2u);
        EXPECT_GT(layout.keyTops()[0], 0);
        EXPECT_LE(layout.keyTops()[0] + layout.key().height(), layout.groupTop(0));
    }
    // Without numbered commands there is no key, at either end.
    const SectionLayout unnumbered(runOf(10'000'000, {{1'000'000, "load"}}, 30), plotLeft, false);
    ASSERT_GT(unnumbered.groups(), 1u);
    EXPECT_DOUBLE_EQ(unnumbered.key().height(), 0);
    EXPECT_EQ(unnumbered.keyTops(), std::vector<double>{unnumbered.lanesBottom() + axisHeight});
}

TEST(SectionLayout, WithoutLanesTheAxisStandsUnderTheStrip) {
    const SectionLayout layout(runOf(10'000'000), plotLeft, false);
    EXPECT_EQ(layout.groups(), 1u);
    EXPECT_DOUBLE_EQ(layout.lanesBottom(), layout.stripTop(0) + stripHeight);
}

TEST(SectionLayout, LanesFollowOneAnotherBelowTheRowsOfLabels) {
    const SectionLayout bare(runOf(10'000'000, {}, 3), plotLeft, false);
    const SectionLayout labelled(runOf(10'000'000, {{1'000'000, "load"}}, 3), plotLeft, false);
    const SectionLayout titled(runOf(10'000'000, {}, 3), plotLeft, true);
    // A row of labels pushes the lanes down by its height, and so does a title.
    EXPECT_DOUBLE_EQ(labelled.laneTop(0) - bare.laneTop(0), markRowHeight);
    EXPECT_DOUBLE_EQ(titled.laneTop(0) - bare.laneTop(0), titleHeight);
    for (const SectionLayout* layout : {&bare, &labelled, &titled}) {
        EXPECT_DOUBLE_EQ(layout->laneTop(1) - layout->laneTop(0), laneHeight + laneGap);
        EXPECT_DOUBLE_EQ(layout->lanesBottom(), layout->laneTop(2) + laneHeight);
        // No key: the section ends under its axis.
        EXPECT_DOUBLE_EQ(layout->height(), layout->lanesBottom() + axisHeight);
        EXPECT_GT(layout->laneTop(0), layout->stripTop(0));
    }
}

// A full tank's line lies inside the lane, clear of its top border, and an
// empty tank's clear of the bar under a hidden span; fills beyond them lie on
// the lane's edges, so that a line on an edge is a fill off the scale.
TEST(SectionLayout, TheFillScaleLiesInsideTheLaneAndFillsOffItOnItsEdges) {
    const SectionLayout layout(runOf(10'000'000, {}, 3), plotLeft, false);
    const double top = layout.laneTop(1);
    const double bottom = top + laneHeight;
    const double halfLine = 2.2 / 2;  // the fill line's stroke
    const double full = layout.fillY(1, 1.0f);
    const double empty = layout.fillY(1, 0.0f);
    EXPECT_GT(full - halfLine, top + 2);
    EXPECT_LT(empty + halfLine, bottom - 5 - 1);
    EXPECT_DOUBLE_EQ(layout.fillY(1, 0.25f), empty + (full - empty) / 4);
    EXPECT_DOUBLE_EQ(layout.fillY(1, 0.5f), (full + empty) / 2);
    EXPECT_LT(layout.fillY(1, 0.999f), layout.fillY(1, 0.99f));
    for (const float above : {1.0001f, 7.0f, INFINITY})
        EXPECT_DOUBLE_EQ(layout.fillY(1, above), top) << above;
    for (const float below : {-0.0001f, -7.0f, -INFINITY, NAN})
        EXPECT_DOUBLE_EQ(layout.fillY(1, below), bottom) << below;
}

// A script that never moves the clock has no time to draw: its section has
// no marks, ticks or lanes, and its key lists every command in order, one
// entry each even where they share an instant.
TEST(SectionLayout, AScriptThatNeverMovesTheClockListsItsCommands) {
    const SectionLayout still(runOf(0, {{0, "match offline"}, {0, "cars 4"}, {0, "load"}}, 4),
                              plotLeft, false);
    EXPECT_TRUE(still.clockStoodStill());
    EXPECT_TRUE(still.marks().empty());
    EXPECT_TRUE(still.ticks().empty());
    const std::vector<CommandKey::Line>& lines = still.key().lines();
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<std::string> commands = {"match offline", "cars 4", "load"};
    for (std::size_t entry = 0; entry < commands.size(); ++entry) {
        EXPECT_EQ(lines[1 + 2 * entry].text, std::to_string(entry + 1));
        EXPECT_EQ(lines[2 + 2 * entry].text, commands[entry]);
    }
    ASSERT_EQ(still.keyTops().size(), 1u);
    EXPECT_GT(still.keyTops().front() + lines.front().baseline, still.stillNoteBaseline());
    EXPECT_GT(still.height(), still.keyTops().front() + lines.back().baseline);

    // A microsecond of play is time to draw.
    const SectionLayout moved(runOf(1, {{0, "load"}}, 4), plotLeft, false);
    EXPECT_FALSE(moved.clockStoodStill());
    EXPECT_FALSE(moved.ticks().empty());
    EXPECT_EQ(moved.marks().size(), 1u);
}

// What a key line covers.
Span boxOf(const CommandKey::Line& line) {
    return {line.x, line.x + textWidth(line.text, line.size, line.bold)};
}

// No two lines of a key overlap, and each stays inside the picture's margins.
void expectKeyReadable(const CommandKey& key) {
    const std::vector<CommandKey::Line>& lines = key.lines();
    for (std::size_t first = 0; first < lines.size(); ++first) {
        const Span box = boxOf(lines[first]);
        EXPECT_GE(box.left, margin) << lines[first].text;
        EXPECT_LE(box.right, pictureWidth - margin) << lines[first].text;
        for (std::size_t second = first + 1; second < lines.size(); ++second) {
            if (lines[second].baseline == lines[first].baseline) {
                EXPECT_FALSE(closer(box, boxOf(lines[second]), 2))
                    << lines[first].text << " and " << lines[second].text;
            }
        }
        EXPECT_LT(lines[first].baseline, key.height());
    }
}

// Short entries share the width in columns, read down each column in turn.
TEST(CommandKey, ShortEntriesFillColumnsTopToBottom) {
    std::vector<CommandKey::Entry> entries;
    for (int number = 1; number <= 50; ++number)
        entries.push_back({number, "load at " + sim::secondsText(number * 1'000'000LL)});
    const CommandKey key(entries, "key");
    expectKeyReadable(key);
    ASSERT_EQ(key.lines().size(), 1 + 2 * entries.size());
    int columns = 1;
    for (std::size_t entry = 1; entry < entries.size(); ++entry) {
        const CommandKey::Line& previous = key.lines()[2 * entry];
        const CommandKey::Line& next = key.lines()[2 + 2 * entry];
        if (next.x == previous.x) {
            EXPECT_DOUBLE_EQ(next.baseline, previous.baseline + keyLineHeight);
        } else {
            EXPECT_GT(next.x, previous.x);
            EXPECT_DOUBLE_EQ(next.baseline, key.lines()[2].baseline);
            ++columns;
        }
    }
    EXPECT_GE(columns, 3);
    // As tall as its longest column, not as all its entries.
    EXPECT_LT(key.height(), 25 * keyLineHeight);
}

// An entry wider than the picture wraps after its commas, and a word too
// wide for any line is cut; neither loses its number or the lines around it.
TEST(CommandKey, WideEntriesWrapAfterCommasAndAreCutOnlyWhereTheyMust) {
    std::string joined;
    for (int command = 0; command < 80; ++command)
        joined += (command == 0 ? "" : ", ") + std::string("set nimbrel_enabled \"1\"");
    joined += " at 1.000000 s";
    const std::string word(5000, 'w');
    const CommandKey key({{1, "load at 0.000000 s"}, {2, joined}, {3, word}, {4, "unload"}}, "key");
    expectKeyReadable(key);

    std::vector<std::string> numbers;
    std::string second;
    std::string third;
    std::string* into = nullptr;
    for (std::size_t line = 1; line < key.lines().size(); ++line) {
        const CommandKey::Line& piece = key.lines()[line];
        if (piece.bold) {
            numbers.push_back(piece.text);
            into = numbers.back() == "2" ? &second : numbers.back() == "3" ? &third : nullptr;
        } else if (into != nullptr) {
            *into += piece.text;
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(second, joined);
    EXPECT_TRUE(third.ends_with("...")) << third.size();
    EXPECT_TRUE(word.starts_with(third.substr(0, third.size() - 3)));
    EXPECT_GT(third.size(), 100u);
}

}  // namespace
