#pragma once

#include <cstddef>
#include <string>
#include <utility>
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
inline constexpr double laneHeight = 82;
inline constexpr double laneGap = 14;
// A time axis follows every tenth lane, so that no lane is far from one; the
// gap under such a lane holds the axis's ticks and times.
inline constexpr std::size_t lanesPerAxis = 10;
inline constexpr double innerAxisGap = 28;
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

// Where one run's section puts what it draws: the commands' labels in their
// rows, the markers and numbers of the commands that found no room, the
// strip, the lanes, the time axes and their ticks, and the key of the
// numbered commands. Pure geometry, from the run's length, cars and
// commands; it draws nothing.
class SectionLayout {
public:
    struct Tick {
        double x;
        std::string label;
    };

    // The commands of one instant, under one label.
    struct PlacedMark {
        sim::Micros at;
        std::string label;
        int row;  // -1: no room; a marker and a number stand for it
        bool toTheLeft;
        int number;     // in the key, from 1; 0 while its label has a row
        bool underTag;  // its line breaks for a number tag

        // As tooltips and the key name the command: "cars 3 at 4.100000 s".
        std::string labelWithTime() const;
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
    SectionLayout(const RecordedRun& run, double top, double plotLeft, bool titled);

    // The run never moved the clock: the section says so under its title
    // and lists the commands in its key, with no strip, lanes or axis.
    bool clockStoodStill() const { return clockStoodStill_; }
    double stillNoteBaseline() const { return marksTop_ + 12; }

    bool titled() const { return titled_; }
    double top() const { return top_; }
    double height() const { return keyTop_ + key_.height() - top_; }
    double plotLeft() const { return plotLeft_; }
    double plotWidth() const { return plotWidth_; }

    // Where an instant lies: the plot spans the run, and at least a second.
    double x(sim::Micros at) const {
        return plotLeft_ + plotWidth_ * static_cast<double>(at) / static_cast<double>(end_);
    }
    double laneTop(std::size_t car) const {
        const std::size_t axesAbove = car / lanesPerAxis;
        return lanesTop_ + static_cast<double>(car) * (laneHeight + laneGap) +
               static_cast<double>(axesAbove) * (innerAxisGap - laneGap);
    }
    double lanesBottom() const;
    // Fills from 0 to 1 lie inside the lane, clear of its edges; fills above
    // 1 lie on its top edge, and those below 0 (and NaN, which lies nowhere)
    // on its bottom edge.
    double fillY(std::size_t car, float fill) const;
    double markBaseline(int row) const { return marksTop_ + row * markRowHeight + 11; }
    double markerTop() const { return markerTop_; }
    double stripTop() const { return stripTop_; }

    const std::vector<Tick>& ticks() const { return ticks_; }
    // The tops of the time axes, each under a lane: one under every tenth
    // lane that others follow, and the last under the last lane.
    const std::vector<double>& axisTops() const { return axisTops_; }
    // Where the commands' lines stop, to go on below: the gaps that hold an
    // axis between lanes, each from its top to its bottom.
    const std::vector<std::pair<double, double>>& lineBreaks() const { return lineBreaks_; }

    const std::vector<PlacedMark>& marks() const { return marks_; }
    const std::vector<NumberTag>& numberTags() const { return numberTags_; }
    // The row of number tags, from its top to its bottom.
    double numberTop() const { return numberTop_; }
    double numberBottom() const { return numberTop_ + numberRowHeight; }
    double numberBaseline() const { return numberTop_ + 9; }
    // The columns of every command's line, which no label in the strip or
    // the lanes may touch.
    const ColumnRoom& markColumns() const { return markColumns_; }
    const CommandKey& key() const { return key_; }

private:
    void placeTicks();
    void placeMarks(const std::vector<Mark>& marks);
    void numberUnplacedMarks();
    std::string tagTooltip(std::size_t first, std::size_t last) const;
    void placeAxes();
    CommandKey keyOfNumberedMarks() const;

    double top_;
    bool titled_;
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
    double markerTop_ = 0;
    double numberTop_ = 0;
    double stripTop_ = 0;
    double lanesTop_ = 0;
    std::vector<double> axisTops_;
    std::vector<std::pair<double, double>> lineBreaks_;
    double keyTop_ = 0;
    CommandKey key_;
};

}  // namespace nimbrel_sim
