/*
 * Measures how different two colours look, working on plain values with no state shared between
 * calls. A hex string is parsed into channels, which may be mixed with a colour beneath them, then
 * turned into lightness and two colour axes and compared. Mixing has to come before that
 * conversion, since it works on the sRGB channels. The last overload converts for callers that
 * hold channels.
 */
#pragma once

// How far apart two colours look: sRGB colours in CIELAB under D65, and
// their CIEDE2000 difference, for the tests that keep the timeline's colours
// apart. About 1 is the least difference people notice side by side; at 10,
// two areas read as different colours.

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace colour {

struct Rgb {
    double r;  // 0 to 255
    double g;
    double b;
};

struct Lab {
    double l;
    double a;
    double b;
};

// "#rgb" or "#rrggbb"; anything else is no colour.
inline std::optional<Rgb> parseHex(std::string_view text) {
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    std::string digits(text.substr(1));
    // Each digit is doubled, so "#1af" is read as "11aaff".
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    // The digits must be checked before std::stoi sees them, since it throws on "zz" but accepts a
    // sign, as in "+f". Eight digits, with an alpha, are refused.
    if (digits.size() != 6 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const auto channel = [&](std::size_t at) {
        return static_cast<double>(std::stoi(digits.substr(at, 2), nullptr, 16));
    };
    return Rgb{channel(0), channel(2), channel(4)};
}

// `top` over `base` at `alpha`, channel by channel, as a renderer mixes them.
inline Rgb over(const Rgb& base, const Rgb& top, double alpha) {
    // `alpha` is not clamped: 0 gives the base, 1 the top, and 100 under 200 at 0.25 gives 125.
    return {base.r + (top.r - base.r) * alpha, base.g + (top.g - base.g) * alpha,
            base.b + (top.b - base.b) * alpha};
}

inline Lab toLab(const Rgb& rgb) {
    const auto linear = [](double channel) {
        const double c = channel / 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(rgb.r);
    const double g = linear(rgb.g);
    const double b = linear(rgb.b);
    // Dividing by the sum for white makes x, y and z about 1 for white, which gives lightness 100
    // and both axes near 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) {
        // Below epsilon a straight line replaces the cube root, and the two meet at 6/29. Black
        // gives 16/116, hence lightness 0.
        constexpr double epsilon = 216.0 / 24389;
        constexpr double kappa = 24389.0 / 27;
        return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The CIEDE2000 colour difference, with the weights kL = kC = kH = 1.
inline double ciede2000(const Lab& first, const Lab& second) {
    constexpr double pi = std::numbers::pi;
    const auto radians = [](double degrees) { return degrees * pi / 180; };
    const auto degrees = [](double radians) { return radians * 180 / pi; };
    const auto pow7 = [](double v) { return std::pow(v, 7); };

    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean = (c1 + c2) / 2;
    // Stretches the a axis for weak colours: g is 0.5 at grey, about 0.15 at a mean chroma of 25,
    // and nears 0 for strong colours.
    const double g = 0.5 * (1 - std::sqrt(pow7(cMean) / (pow7(cMean) + pow7(25))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const auto hue = [&](double a, double b) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1p = hue(a1, first.b);
    const double h2p = hue(a2, second.b);

    const double dL = second.l - first.l;
    const double dC = c2p - c1p;
    double dh = 0;
    // A grey has no hue, so with one involved the hue difference stays 0. Otherwise the shorter
    // way round is taken: from 350 to 10 is -340, which becomes 20.
    if (c1p * c2p != 0) {
        dh = h2p - h1p;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));

    const double lMean = (first.l + second.l) / 2;
    const double cMeanP = (c1p + c2p) / 2;
    // With a grey, whose hue is set to 0, the sum is simply the other colour's hue and must not be
    // halved. Otherwise the mean lies on the shorter arc: 300 and 20 give 340, and 350 and 10 give
    // 0, where plain halving would give 160 and 180.
    double hMean = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180)
            hMean = (h1p + h2p) / 2;
        else
            hMean = h1p + h2p < 360 ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rC = 2 * std::sqrt(pow7(cMeanP) / (pow7(cMeanP) + pow7(25)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cMeanP;
    const double sH = 1 + 0.015 * cMeanP * t;
    const double rT = -std::sin(radians(2 * dTheta)) * rC;
    // rT is zero or negative and strongest for mean hues near 275, so this last term lowers the
    // result when chroma and hue differences have the same sign and raises it when they oppose.
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

inline double ciede2000(const Rgb& first, const Rgb& second) {
    return ciede2000(toLab(first), toLab(second));
}

}  // namespace colour
