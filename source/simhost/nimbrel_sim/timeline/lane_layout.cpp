// Works out one lane: its spans and lines, then its labels in the room they leave.
#include "timeline/lane_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "session/wording.h"
#include "text/percent.h"
#include "timeline/lane_rooms.h"
#include "timeline/spans.h"
#include "timeline/text_width.h"

namespace nimbrel_sim {

namespace {

// The range of one band span, the text it was read from, and whether the
// plug-in took that text.
struct BandKey {
    float lower;
    float upper;
    std::string rangeVariableText;  // quoted and cut
    bool read;

    bool operator==(const BandKey& other) const = default;
};

// A fill off the scale: where its label may go and what it says.
struct OffScaleLabel {
    double x;
    double right;  // of its span
    bool above;
    std::string text;
    std::string shortText;
};

// How the fill's step line shows a sample: a null car's line is dotted; a car
// without a boost component, or with a NaN fill, has none.
enum class LineStyle { None, Solid, Dotted };

LineStyle lineStyleOf(const std::optional<CarState>& state) {
    if (!state || !state->hasBoost || std::isnan(state->fill))
        return LineStyle::None;
    return state->present ? LineStyle::Solid : LineStyle::Dotted;
}

// Lays out one lane: first the lines, each taking its room in the lane,
// then the labels in the room the lines left.
class LanePlanner {
public:
    LanePlanner(const RecordedRun& run, const SectionLayout& layout, std::size_t car)
        : run_(run),
          layout_(layout),
          samples_(run.cars[car]),
          top_(layout.laneTop(car) - layout.laneShift(car)),
          name_("car " + std::to_string(car)),
          rooms_(top_, laneHeight, layout.markColumns()) {}

    LaneLayout plan() {
        findAbsences();
        placeBands();
        findHiddenSpans();
        placeFillLine();
        placeOffScaleTicks();
        // Tags in the hatch where the fill line leaves room, then the labels
        // of the fills off the scale, then the notes.
        placeTags();
        placeOffScaleLabels();
        placeNotes();
        return std::move(lane_);
    }

private:
    void findAbsences() {
        forEachRun<bool>(
            samples_, run_.end,
            [](const std::optional<CarState>& state) {
                return state ? std::nullopt : std::optional(true);
            },
            [&](sim::Micros from, sim::Micros to, bool) {
                lane_.absences.push_back(
                    {layout_.x(from), layout_.x(to), "no " + name_ + " " + during(from, to)});
            });
    }

    // The range applies where it is active and the car exists; an empty
    // range has no band.
    void placeBands() {
        auto bands = runsOf<BandKey>([&](sim::Micros from, sim::Micros to, const BandKey& key) {
            placeBand(from, to, key);
        });
        forEachJointSpan(
            run_.context, samples_, run_.end,
            [&](sim::Micros from, sim::Micros to, const ContextState& context,
                const std::optional<CarState>& state) {
                const bool shown =
                    state && context.rangeActive() && context.range.lower <= context.range.upper;
                bands.add(from, to,
                          shown ? std::optional(BandKey{context.range.lower, context.range.upper,
                                                        context.rangeVariableText,
                                                        context.rangeVariableTextRead})
                                : std::nullopt);
            });
    }

    void placeBand(sim::Micros from, sim::Micros to, const BandKey& key) {
        double upper = top_ + SectionLayout::fillOffset(key.upper);
        double lower = top_ + SectionLayout::fillOffset(key.lower);
        // A range of one fill, (50,50), hides the cars at that fill: its band
        // keeps a height that shows and takes the pointer, around that fill
        // and inside the lane.
        if (lower - upper < minimumBandHeight) {
            upper = std::clamp((upper + lower - minimumBandHeight) / 2, top_,
                               top_ + laneHeight - minimumBandHeight);
            lower = upper + minimumBandHeight;
        }
        const double left = layout_.x(from);
        const double right = layout_.x(to);
        lane_.bands.push_back(
            {{left, right,
              "active " + rangeText({key.lower, key.upper}, key.rangeVariableText, key.read) + " " +
                  during(from, to)},
             upper,
             lower});
        for (const double y : {upper, lower}) {
            lane_.bandEdges += "M" + px(left) + " " + px(y) + "H" + px(right);
            rooms_.takeLine({left, right, y - 0.5, y + 0.5});
        }
    }

    // Each span in which the car is hidden or half hidden; a half-hidden
    // span's tooltip gives the flags, which a module may have set to
    // anything.
    void findHiddenSpans() {
        using Flags = std::pair<std::uint32_t, std::uint32_t>;
        forEachRun<Flags>(
            samples_, run_.end,
            [](const std::optional<CarState>& state) {
                return state && state->seen() != Seen::Shown
                           ? std::optional(Flags(state->hidden2, state->hiddenSelf))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, const Flags& flags) {
                const Seen seen = seenOf(flags.first, flags.second);
                std::string what = name_ + " " + std::string(seenText(seen));
                if (seen == Seen::HalfHidden) {
                    what += " (hidden2 " + std::to_string(flags.first) + ", hiddenSelf " +
                            std::to_string(flags.second) + ")";
                }
                lane_.hiddenSpans.push_back(
                    {{layout_.x(from), layout_.x(to), what + " " + during(from, to)},
                     seen == Seen::Hidden ? &hiddenLook : &halfHiddenLook});
            });
    }

    // A step line: a fill holds until the script changes it.
    void placeFillLine() {
        LineStyle previous = LineStyle::None;
        double previousY = 0;
        forEachSample(samples_, run_.end,
                      [&](sim::Micros from, sim::Micros to, const std::optional<CarState>& state) {
                          const LineStyle style = lineStyleOf(state);
                          if (style == LineStyle::None) {
                              previous = style;
                              return;
                          }
                          const double left = layout_.x(from);
                          const double right = layout_.x(to);
                          const double y = top_ + SectionLayout::fillOffset(state->fill);
                          std::string& data =
                              style == LineStyle::Solid ? lane_.solidLine : lane_.dottedLine;
                          if (style == previous) {
                              data += "V" + px(y) + "H" + px(right);
                              rooms_.takeLine({left - 1.5, left + 1.5, std::min(y, previousY) - 1.5,
                                               std::max(y, previousY) + 1.5});
                          } else {
                              data += "M" + px(left) + " " + px(y) + "H" + px(right);
                          }
                          rooms_.takeLine({left - 1.5, right + 1.5, y - 1.5, y + 1.5});
                          previous = style;
                          previousY = y;
                      });
    }

    // A tick on the lane's edge where each fill off the scale starts: on the
    // top edge above a full tank, on the bottom edge below an empty one and
    // for NaN, which lies nowhere.
    void placeOffScaleTicks() {
        forEachRun<std::uint32_t>(
            samples_, run_.end,
            [](const std::optional<CarState>& state) {
                return state && state->hasBoost && offTheScale(state->fill)
                           ? std::optional(std::bit_cast<std::uint32_t>(state->fill))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, std::uint32_t bits) {
                const auto fill = std::bit_cast<float>(bits);
                const bool above = fill > 1.0f;
                const double x = layout_.x(from);
                const double edge = above ? top_ : top_ + laneHeight;
                const std::string value = "fill " + percent(fill);
                lane_.offScale.push_back(
                    {x, edge, above, name_ + " " + value + ", off the scale " + during(from, to)});
                const double tickTop = above ? edge : edge - offScaleTickHeight;
                rooms_.takeLine({x - offScaleTickHalfWidth, x + offScaleTickHalfWidth, tickTop,
                                 tickTop + offScaleTickHeight});
                offScaleLabels_.push_back(
                    {x, layout_.x(to), above, value + ", off the scale", percent(fill)});
            });
    }

    void placeTags() {
        for (const LaneLayout::HiddenSpan& span : lane_.hiddenSpans) {
            const HiddenLook& look = *span.look;
            const double tagWidth = textWidth(look.tag, tagSize, true);
            if (const auto place =
                    rooms_.place(span.span.left + 1, span.span.right - 1, tagWidth, tagSize,
                                 span.span.left + 4, {LaneRooms::Top, LaneRooms::Bottom})) {
                lane_.labels.push_back(
                    {place->left, place->baseline, look.tag, tagSize, look.colour, true});
            }
        }
    }

    // Places the first of `texts` that finds room between `from` and `to` in
    // one of `slots`, nearest to where preferredLeft(width) would start it;
    // the longer words come first. Returns whether one found room.
    template <class PreferredLeft>
    bool placeWords(std::initializer_list<std::string_view> texts, double from, double to,
                    PreferredLeft preferredLeft, std::initializer_list<LaneRooms::Slot> slots,
                    const char* colour) {
        for (const std::string_view text : texts) {
            const double width = textWidth(text, noteSize);
            if (const auto place =
                    rooms_.place(from, to, width, noteSize, preferredLeft(width), slots)) {
                lane_.labels.push_back(
                    {place->left, place->baseline, std::string(text), noteSize, colour, false});
                return true;
            }
        }
        return false;
    }

    // Each label right of its tick, inside its span or past it, in the words
    // that fit; the longer words first.
    void placeOffScaleLabels() {
        constexpr double reach = 220;
        for (const OffScaleLabel& label : offScaleLabels_) {
            const double from = label.x + offScaleTickHalfWidth + 1;
            const double to = std::min(std::max(label.right, from + reach), plotRight);
            const LaneRooms::Slot edge = label.above ? LaneRooms::Top : LaneRooms::Bottom;
            placeWords(
                {label.text, label.shortText}, from, to, [&](double) { return from + 2; },
                {edge, LaneRooms::Middle}, paintColour(Paint::FillLine));
        }
    }

    using Words = std::pair<std::string_view, std::string_view>;

    // A note over a span, in the shorter words if need be.
    bool placeNote(sim::Micros from, sim::Micros to, const Words& words, bool centred,
                   std::initializer_list<LaneRooms::Slot> slots) {
        const double left = layout_.x(from);
        const double right = layout_.x(to);
        return placeWords(
            {words.first, words.second}, left + 1, right - 1,
            [&](double width) { return centred ? (left + right - width) / 2 : left + 4; }, slots,
            paintColour(Paint::Note));
    }

    // Why a lane has no line, where it has none, and once what a dotted line
    // means; each where it fits.
    void placeNotes() {
        forEachRun<Words>(
            samples_, run_.end,
            [](const std::optional<CarState>& state) {
                return state && !state->hasBoost
                           ? std::optional(Words("no boost component", "no boost"))
                           : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, const Words& words) {
                placeNote(from, to, words, true,
                          {LaneRooms::Middle, LaneRooms::Top, LaneRooms::Bottom});
            });
        bool nullNoted = false;
        forEachRun<bool>(
            samples_, run_.end,
            [](const std::optional<CarState>& state) {
                return lineStyleOf(state) == LineStyle::Dotted ? std::optional(true) : std::nullopt;
            },
            [&](sim::Micros from, sim::Micros to, bool) {
                if (!nullNoted) {
                    nullNoted = placeNote(from, to, Words("null in the car list", "null"), false,
                                          {LaneRooms::Bottom, LaneRooms::Top, LaneRooms::Middle});
                }
            });
    }

    const RecordedRun& run_;
    const SectionLayout& layout_;
    const std::vector<CarSample>& samples_;
    double top_;
    std::string name_;
    LaneRooms rooms_;
    std::vector<OffScaleLabel> offScaleLabels_;
    LaneLayout lane_;
};

}  // namespace

LaneLayout layOutLane(const RecordedRun& run, const SectionLayout& layout, std::size_t car) {
    return LanePlanner(run, layout, car).plan();
}

}  // namespace nimbrel_sim
