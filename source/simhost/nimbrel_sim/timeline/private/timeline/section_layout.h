// Where one run's section puts its groups of lanes, axes, commands and key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "timeline/column_room.h"
#include "timeline/command_key.h"
#include "timeline/recorder.h"
#include "timeline/style.h"

namespace nimbrel_sim {

// --- One run's section of the picture: sizes in pixels ---
inline constexpr double plotRight = pictureWidth - 24;
inline constexpr double titleHeight = 30;
inline constexpr double markRowHeight = 15;
inline constexpr int maximumMarkRows = 8;
inline constexpr double markerRowHeight = 9;
inline constexpr double numberRowHeight = 12;
inline constexpr double stripRowHeight = 20;
inline constexpr double stripRowGap = 2;
inline constexpr double stripHeight = 2 * stripRowHeight + stripRowGap;
inline constexpr double laneHeight = 82;
inline constexpr double laneGap = 14;
// A reader's screen. Scrolled anywhere over the lanes, a reader sees within
// it a time axis, the strip and every command's label or number: the lanes
// come in groups, each headed by a time axis, the commands' labels and the
// strip, as many lanes to a group as keep the next group's strip on the
// same screen. Between two groups the axis stands under the lanes of the
// first; the last group has one under its lanes too.
inline constexpr double screenHeight = 1000;
// The axis that heads a group: its ticks and times.
inline constexpr double groupAxisHeight = 30;
// Under the last group: its axis and what the times are.
inline constexpr double axisHeight = 42;
// A full tank lies this far below a lane's top and an empty one this far
// above its bottom, clear of the bar under a hidden span: a line on a lane's
// edge is a fill off the scale.
inline constexpr double fillScaleTop = 6;
inline constexpr double fillScaleBottom = 9;
// The least height of the active range's band, whose bounds may be equal.
inline constexpr double minimumBandHeight = 3;

// --- and its text sizes ---
inline constexpr double titleSize = 17;
inline constexpr double markSize = 11;
inline constexpr double stripSize = 11;
inline constexpr double stripHeadingSize = 12;
inline constexpr double laneNameSize = 14;
inline constexpr double percentSize = 10;
inline constexpr double tagSize = 11;
inline constexpr double noteSize = 10;
inline constexpr double tickSize = 11;
inline constexpr double stopNoteSize = 12;
inline constexpr double stopNoteLineHeight = 16;

// Where one run's section puts what it draws, from the section's own top:
// the groups of lanes, each headed by a time axis, the commands' labels in
// their rows, the markers and numbers of the commands that found no room and
// the strip; the axis under the last lane; and the key of the numbered
// commands, under that axis and, when there are several groups, at the top
// too. Every group is drawn alike, moved down. Pure geometry, from the run's
// length, cars and commands; it draws nothing.
class SectionLayout {
public:
    struct Tick {
        double x;
        std::string label;
    };

    // The commands of one instant, under one label; or where the script
    // stopped, "stopped at line 7", which is placed as the commands are.
    struct PlacedMark {
        sim::Micros at;
        std::string label;
        int row;  // -1: no room; a marker and a number stand for it
        bool toTheLeft;
        int number;     // in the key, from 1; 0 while its label has a row
        bool underTag;  // its line breaks for a number tag
        bool stop = false;
        std::string reason{};  // why the script stopped

        // As the key names the command: "cars 3 at 4.1 s".
        std::string labelWithTime() const;
        // And its tooltip, which says why the script stopped.
        std::string tooltip() const;
    };

    // The numbers of markers close together, under them: "7", or "7-12".
    struct NumberTag {
        double left;
        std::string text;
        std::string tooltip;
        std::size_t first;  // the marks it numbers, as indexes into marks()
        std::size_t last;
    };

    // `titled`: the section starts with its run's name.
    SectionLayout(const RecordedRun& run, double plotLeft, bool titled);

    // The run never moved the clock: the section says so under its title
    // and lists the commands in its key, with no strip, lanes or axis.
    bool clockStoodStill() const { return clockStoodStill_; }
    double stillNoteBaseline() const { return marksTop_ + 12; }

    bool titled() const { return titled_; }
    // A script that stopped says so under the title, in lines that fit the
    // picture: "The script stopped at line 7, at 3.1 s: expected car 1
    // hidden, got shown". None for one that ran to its end.
    const std::vector<std::string>& stopNote() const { return stopNote_; }
    double stopNoteBaseline(std::size_t line) const {
        return stopNoteTop_ + 12 + static_cast<double>(line) * stopNoteLineHeight;
    }
    const std::string& stopStatement() const { return stopStatement_; }
    double height() const { return keyTops_.back() + key_.height(); }
    double plotLeft() const { return plotLeft_; }
    double plotWidth() const { return plotWidth_; }

    // Where an instant lies: the plot spans the run, however short.
    double x(sim::Micros at) const {
        return plotLeft_ + plotWidth_ * static_cast<double>(at) / static_cast<double>(end_);
    }

    // The groups of lanes, from 0: every group but the last holds
    // lanesPerGroup() lanes, and a section without lanes has one group, its
    // strip over nothing.
    std::size_t groups() const { return groups_; }
    std::size_t lanesPerGroup() const { return lanesPerGroup_; }
    std::size_t lanesIn(std::size_t group) const;
    // Where a group starts, at its axis; each group lies this much below
    // the one before.
    double groupTop(std::size_t group) const {
        return groupsTop_ + static_cast<double>(group) * groupPeriod_;
    }
    double groupPeriod() const { return groupPeriod_; }
    // Every group is drawn in the frame of the first, and moved down by its
    // shift, so that what a group draws keeps the small numbers of the
    // first's at any depth of the picture (a renderer may lose a pattern, or
    // fail, at coordinates of tens of thousands of pixels).
    double groupShift(std::size_t group) const { return groupTop(group) - groupTop(0); }
    double laneShift(std::size_t car) const { return groupShift(car / lanesPerGroup_); }

    // And where the parts of each group lie.
    double axisTop(std::size_t group) const { return groupTop(group); }
    double markBaseline(std::size_t group, int row) const {
        return groupTop(group) + groupAxisHeight + row * markRowHeight + 11;
    }
    double markerTop(std::size_t group) const { return groupTop(group) + markerOffset_; }
    // The row of number tags, from its top to its bottom.
    double numberTop(std::size_t group) const { return markerTop(group) + markerRowHeight; }
    double numberBottom(std::size_t group) const { return numberTop(group) + numberRowHeight; }
    double numberBaseline(std::size_t group) const { return numberTop(group) + 9; }
    double stripTop(std::size_t group) const { return groupTop(group) + stripOffset_; }
    double laneTop(std::size_t car) const {
        return groupTop(car / lanesPerGroup_) + lanesOffset_ +
               static_cast<double>(car % lanesPerGroup_) * (laneHeight + laneGap);
    }
    // The bottom of a group's last lane; of its strip when there are no
    // lanes. The section's last axis stands under the last group's lanes.
    double lanesBottom(std::size_t group) const;
    double lanesBottom() const { return lanesBottom(groups_ - 1); }
    // Fills from 0 to 1 lie inside the lane, clear of its edges; fills above
    // 1 lie on its top edge, and those below 0 (and NaN, which lies nowhere)
    // on its bottom edge. fillOffset is the same from the lane's top.
    double fillY(std::size_t car, float fill) const { return laneTop(car) + fillOffset(fill); }
    static double fillOffset(float fill);

    const std::vector<Tick>& ticks() const { return ticks_; }
    const std::vector<PlacedMark>& marks() const { return marks_; }
    const std::vector<NumberTag>& numberTags() const { return numberTags_; }
    // The columns of every command's line, which no label in the strip or
    // the lanes may touch.
    const ColumnRoom& markColumns() const { return markColumns_; }
    // The key, drawn from each of keyTops(): under the last axis, and also
    // above the first group when there are several.
    const CommandKey& key() const { return key_; }
    const std::vector<double>& keyTops() const { return keyTops_; }

private:
    void placeTicks();
    void placeMarks(const std::vector<Mark>& marks, const std::optional<ScriptStop>& stop);
    void numberUnplacedMarks();
    std::string tagTooltip(std::size_t first, std::size_t last) const;
    void placeGroups();
    CommandKey keyOfNumberedMarks() const;

    bool titled_;
    std::string stopStatement_;
    std::vector<std::string> stopNote_;
    double stopNoteTop_ = 0;
    double plotLeft_;
    double plotWidth_;
    bool clockStoodStill_;
    sim::Micros end_;
    std::size_t lanes_;
    std::vector<Tick> ticks_;
    std::vector<PlacedMark> marks_;
    std::vector<NumberTag> numberTags_;
    int markRowsUsed_ = 0;
    ColumnRoom markColumns_;
    double marksTop_ = 0;
    // From a group's top.
    double markerOffset_ = 0;
    double stripOffset_ = 0;
    double lanesOffset_ = 0;
    double groupsTop_ = 0;
    double groupPeriod_ = 0;
    std::size_t groups_ = 1;
    std::size_t lanesPerGroup_ = 1;
    CommandKey key_;
    std::vector<double> keyTops_;
};

}  // namespace nimbrel_sim
