#pragma once

#include <cstddef>
#include <string_view>

namespace reference {

// Boost fills as fractions of a full tank, as the plug-in keeps them.
struct Range {
    float lower;
    float upper;
};

// What a range text does to a range that was `before`, worked out by a
// hand-written scanner of the range grammar, independent of the plug-in's
// regular expression:
//
//   text   = pair | number
//   pair   = "(" space number space "," space number space ")"
//   number = digit+ [ "." digit+ ]
//   space  = any run, possibly empty, of space, tab, line feed, vertical tab,
//            form feed and carriage return
//
// The digits before the point are a percentage: a 32-bit signed integer,
// converted to float and divided by 100 in single precision. The digits after
// the point never count. The pair sets both bounds; a single number sets the
// lower bound and an upper bound of 1.0. A text that does not fit, is longer
// than `maxLength`, or holds a number above 2147483647 leaves `before`.
Range expectedRange(std::string_view text, Range before, std::size_t maxLength);

}  // namespace reference
