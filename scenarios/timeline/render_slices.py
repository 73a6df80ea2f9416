#!/usr/bin/env python3
"""Renders slices of the picture of a 1,000-car match with rsvg-convert, as
docs/performance.md tells a reader to, and checks that each shows what the
SVG draws there: at the top, in the middle and at the bottom of a picture
more than 100,000 pixels tall, the slice renders, and a hidden span's hatch
holds both of the hatch's colours where the SVG puts the span.

    render_slices.py NIMBREL_SIM MODULE RSVG_CONVERT WORK_DIR
"""
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SVG = '{http://www.w3.org/2000/svg}'
SLICE = 1000
# The hidden hatch: an opaque tint, and lines of the hidden colour at 0.45
# over it, as timeline/style.h draws it.
TINT = (0xfa, 0xe6, 0xe4)
LINE = tuple(0.45 * line + 0.55 * tint for line, tint in zip((0xc0, 0x39, 0x2b), TINT))
NEAR = 24  # how far, per channel summed, a pixel may lie from a colour


def match_script(cars=1000, rounds=100):
    """An offline match whose fills step by 13 % a round, as bench/timeline.sh plays."""
    lines = ['match offline', 'cars %d' % cars, 'load']
    for round_ in range(rounds):
        for car in range(cars):
            lines.append('boost %d %.2f' % (car, ((car * 7 + round_ * 13) % 100) / 100))
        lines.append('run 1')
    return '\n'.join(lines) + '\n'


def hidden_spans(svg_text):
    """Every span of a lane that the hidden hatch fills, where it lands:
    (top, left, bottom, right)."""
    spans = []

    def walk(element, down):
        transform = element.get('transform', '')
        moved = re.fullmatch(r'translate\(([-0-9.]+),([-0-9.]+)\)', transform)
        if transform and not moved:
            sys.exit('a transform this check does not read: ' + transform)
        if moved:
            down += float(moved.group(2))
        if element.tag == SVG + 'defs':
            return
        title = element.find(SVG + 'title')
        # A lane's span, by its tooltip; the legend's swatch is no span.
        if (element.tag == SVG + 'rect' and element.get('fill') == 'url(#hidden)' and
                title is not None and re.match(r'car [0-9]+ hidden ', title.text)):
            x, y = float(element.get('x')), float(element.get('y')) + down
            spans.append((y, x, y + float(element.get('height')), x + float(element.get('width'))))
        for child in element:
            walk(child, down)

    walk(ElementTree.fromstring(svg_text), 0.0)
    return spans


def png_rows(png, rows):
    """The first `rows` rows of an 8-bit RGB or RGBA PNG, which rsvg-convert
    writes, each a bytes of R, G, B (and A); and the bytes of a pixel."""
    if png[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('rsvg-convert wrote no PNG')
    width = height = None
    data = b''
    at = 8
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                sys.exit('a PNG this check does not read: depth %d, colour %d' % (depth, colour))
            step = 4 if colour == 6 else 3
        elif kind == b'IDAT':
            data += body
        at += 12 + length
    raw = zlib.decompressobj().decompress(data, (width * step + 1) * rows)
    stride = width * step
    previous = bytearray(stride)
    out = []
    for row in range(min(rows, height)):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xff
            elif kind == 2:
                line[i] = (line[i] + up) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xff
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xff
        out.append(bytes(line))
        previous = line
    return width, height, out, step


def near(pixel, colour):
    return sum(abs(p - c) for p, c in zip(pixel, colour)) <= NEAR


def check_slice(svg_text, top, span, rsvg, work, name):
    sliced = re.sub(r'width="[0-9.]*" height="[0-9.]*" viewBox="[^"]*"',
                    'width="%d" height="%d" viewBox="0 %g %d %d"' % (SLICE, SLICE, top, SLICE, SLICE),
                    svg_text, count=1)
    svg_path = os.path.join(work, name + '.svg')
    png_path = os.path.join(work, name + '.png')
    with open(svg_path, 'w') as out:
        out.write(sliced)
    done = subprocess.run([rsvg, svg_path, '-o', png_path], capture_output=True, text=True)
    if done.returncode != 0:
        return '%s slice from y = %g: rsvg-convert ended with %d: %s' % (
            name, top, done.returncode, done.stderr.strip())
    with open(png_path, 'rb') as png:
        width, height, rows, step = png_rows(png.read(), int(span[2] - top) + 1)
    if (width, height) != (SLICE, SLICE):
        return '%s slice: a PNG of %dx%d' % (name, width, height)
    tints = lines = 0
    # Inside the span, clear of its edges and of the bar under it.
    for y in range(int(span[0] - top) + 2, int(span[2] - top) - 7):
        row = rows[y]
        for x in range(int(span[1]) + 1, int(span[3]) - 1):
            pixel = row[step * x:step * x + 3]
            tints += near(pixel, TINT)
            lines += near(pixel, LINE)
    if tints < 10 or lines < 10:
        return ('%s slice from y = %g: the hidden span at y = %g holds %d pixels of the '
                'hatch\'s tint and %d of its lines' % (name, top, span[0], tints, lines))
    print('%s slice from y = %g: the span at y = %g holds %d tint and %d line pixels' % (
        name, top, span[0], tints, lines))
    return None


def main():
    program, module, rsvg, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, 'match.nsim')
    picture = os.path.join(work, 'match.svg')
    with open(script, 'w') as out:
        out.write(match_script())
    subprocess.run([program, '--module', module, '--timeline', picture, script], check=True,
                   stdout=subprocess.DEVNULL)
    with open(picture) as svg:
        svg_text = svg.read()
    height = float(re.search(r'<svg [^>]*height="([0-9.]+)"', svg_text).group(1))
    spans = [span for span in hidden_spans(svg_text) if span[3] - span[1] >= 6]
    if height < 100000 or not spans:
        sys.exit('the picture is %g pixels tall, with %d hidden spans' % (height, len(spans)))
    outside = [span for span in spans if span[0] < 0 or span[2] > height]
    if outside:
        sys.exit('%d hidden spans lie outside the picture, the first at y = %g' % (
            len(outside), outside[0][0]))
    middle = min(spans, key=lambda span: abs(span[0] - height / 2))
    failures = []
    for name, span in (('top', spans[0]), ('middle', middle), ('bottom', spans[-1])):
        failure = check_slice(svg_text, max(0.0, span[0] - 10), span, rsvg, work, name)
        if failure:
            failures.append(failure)
    if failures:
        sys.exit('\n'.join(failures))


main()
