#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "timeline/column_room.h"
#include "timeline/recorder.h"
#include "timeline/style.h"

namespace nimbrel_sim {

// --- One run's section of the picture: sizes in pixels ---
inline constexpr double plotRight = pictureWidth - 24;
inline constexpr double titleHeight = 30;
inline constexpr double markRowHeight = 15;
inline constexpr int maximumMarkRows = 8;
inline constexpr double markerRowHeight = 12;
inline constexpr double stripRowHeight = 20;
inline constexpr double stripRowGap = 2;
inline constexpr double laneHeight = 82;
inline constexpr double laneGap = 14;
inline constexpr double axisHeight = 42;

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

// "4.100000 s": an instant as the picture's tooltips give it.
std::string secondsText(sim::Micros at);

// Where one run's section puts what it draws: the time axis and its ticks,
// the commands' labels in their rows, the markers of the commands that found
// no room and the crowds they form, the strip and the lanes. Pure geometry,
// from the run's length, cars and commands; it draws nothing.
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
        int row;  // -1: no room; a marker stands for it
        bool toTheLeft;
    };

    // Markers close together, counted in a note beside them.
    struct Crowd {
        double left;
        std::string text;
        std::string tooltip;
    };

    // `legendHeight` is the height of the legend under the title.
    SectionLayout(const RecordedRun& run, double legendHeight, double top, double plotLeft);

    double top() const { return top_; }
    double height() const { return lanesBottom() - top_ + axisHeight; }
    double plotLeft() const { return plotLeft_; }
    double plotWidth() const { return plotWidth_; }

    // Where an instant lies: the plot spans the run, and at least a second.
    double x(sim::Micros at) const {
        return plotLeft_ + plotWidth_ * static_cast<double>(at) / static_cast<double>(end_);
    }
    double laneTop(std::size_t car) const {
        return lanesTop_ + static_cast<double>(car) * (laneHeight + laneGap);
    }
    double lanesBottom() const;
    // Fills outside 0 to 1 lie on the lane's edges.
    double fillY(std::size_t car, float fill) const;
    double markBaseline(int row) const { return marksTop_ + row * markRowHeight + 11; }
    double markerTop() const { return markerTop_; }
    double stripTop() const { return stripTop_; }

    const std::vector<Tick>& ticks() const { return ticks_; }
    const std::vector<PlacedMark>& marks() const { return marks_; }
    const std::vector<Crowd>& crowds() const { return crowds_; }
    // The columns of every command's line, which no label in the strip or
    // the lanes may touch.
    const ColumnRoom& markColumns() const { return markColumns_; }

private:
    void placeTicks();
    void placeMarks(const std::vector<Mark>& marks);
    void countCrowds();

    double top_;
    double plotLeft_;
    double plotWidth_;
    sim::Micros end_;
    std::size_t lanes_;
    std::vector<Tick> ticks_;
    std::vector<PlacedMark> marks_;
    std::vector<Crowd> crowds_;
    int markRowsUsed_ = 0;
    ColumnRoom markColumns_;
    double marksTop_ = 0;
    double markerTop_ = 0;
    double stripTop_ = 0;
    double lanesTop_ = 0;
};

}  // namespace nimbrel_sim
