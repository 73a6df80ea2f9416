#!/usr/bin/env python3
"""Reads a timeline picture with an XML parser, as every program that opens
an SVG does, and checks that each text it is given stands whole in the text
of one of the picture's elements, a label or a tooltip.

    read_as_xml.py PICTURE.svg TEXT...
"""
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def main(arguments):
    if len(arguments) < 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, texts = arguments[0], arguments[1:]
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"{path}: not an XML document: {error}", file=sys.stderr)
        return 1
    if root.tag != SVG + "svg":
        print(f"{path}: its root is {root.tag}, not an SVG picture", file=sys.stderr)
        return 1
    written = [element.text for element in root.iter() if element.text]
    missing = [text for text in texts if not any(text in one for one in written)]
    for text in missing:
        print(f"{path}: no label or tooltip holds {text!r}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
