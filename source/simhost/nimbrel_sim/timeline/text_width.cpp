// The widths of the picture's font, character by character.
#include "timeline/text_width.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace nimbrel_sim {

namespace {

// Advance widths of the characters ' ' to '~' in DejaVu Sans, the picture's
// first font, in units of 1/2048 of the font size.
constexpr std::array<std::uint16_t, 95> regularAdvances = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716,
};
constexpr std::array<std::uint16_t, 95> boldAdvances = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716,
};
constexpr double unitsPerEm = 2048;
// Room for fonts a little wider than the first one.
constexpr double margin = 1.06;

}  // namespace

double textWidth(std::string_view text, double size, bool bold) {
    const auto& advances = bold ? boldAdvances : regularAdvances;
    const std::uint16_t widest = *std::max_element(advances.begin(), advances.end());
    double units = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        units += code >= 0x20 && code < 0x7f ? advances[code - 0x20] : widest;
    }
    return units / unitsPerEm * size * margin;
}

double textAscent(double size) {
    return 0.76 * size;
}

double textDescent(double size) {
    return 0.24 * size;
}

}  // namespace nimbrel_sim
