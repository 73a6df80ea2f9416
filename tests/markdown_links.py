#!/usr/bin/env python3
"""Checks that every relative link of the Markdown files under a folder leads
somewhere: to a file or folder that exists and, when the link names a heading
(`file.md#heading`, `#heading`), to a heading of that file, by the anchors
that the repository's host makes of headings. Links to other sites are not
followed. Prints each broken link as FILE:LINE: and fails if there is one.

    markdown_links.py ROOT
"""
import os
import re
import sys

SKIPPED_FOLDERS = {".git", "build", ".cache"}
# [text](target) and ![alt](target); a target may carry a title after a space.
LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")


def markdown_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose_lines(path):
    """The file's lines with their numbers, without its code blocks: fenced
    ones, and lines indented by four spaces after a blank line or after
    another such line."""
    in_fence = False
    in_block = False
    previous_blank = True
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if FENCE.match(line):
                in_fence = not in_fence
                continue
            blank = not line.strip()
            in_block = line.startswith("    ") and not blank and (previous_blank or in_block)
            previous_blank = blank
            if not in_fence and not in_block:
                yield number, line


def anchor(heading):
    """The anchor of a heading: lower case, without what is neither a word
    character, a space nor a hyphen, its spaces turned into hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", heading.strip().lower())
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(path):
    found, seen = set(), {}
    for _, line in prose_lines(path):
        match = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not match:
            continue
        base = anchor(match.group(1))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[1])
    broken = []
    links = 0
    for path in markdown_files(root):
        shown = os.path.relpath(path, root)
        for number, line in prose_lines(path):
            # A link in a code span is an example, not a link.
            for target in LINK.findall(INLINE_CODE.sub("", line)):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                links += 1
                file_part, _, heading = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                    if file_part else path
                if not os.path.exists(linked):
                    broken.append(f"{shown}:{number}: {target}: no such file")
                elif heading and linked.endswith(".md") and heading not in anchors_of(linked):
                    broken.append(f"{shown}:{number}: {target}: no heading "
                                  f"#{heading} in {os.path.relpath(linked, root)}")
    for line in broken:
        print(line)
    if broken:
        sys.exit(f"{len(broken)} of {links} relative links lead nowhere")
    print(f"{links} relative links, each to a file and heading that exist")


if __name__ == "__main__":
    main()
