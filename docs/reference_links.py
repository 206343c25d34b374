#!/usr/bin/env python3
"""Doxygen's input filter for the guides (docs/Doxyfile, FILTER_PATTERNS): their links are written
for reading the repository, and the HTML reference holds only the headers and the guides, so
  - a link to a header of the reference goes to that header's page (@ref orvi.h),
  - a link to a section of another guide goes to a label the filter gives that section's heading,
  - a link to any other file of the repository becomes its text (the reference has no copy).
Links to web addresses, to whole guides and to the reference's own pages are left to doxygen;
fenced code is left as it is.
  reference_links.py GUIDE.md      writes the filtered guide to standard output"""

import os
import re
import sys

DOCS = os.path.dirname(os.path.abspath(__file__))
HEADERS = {os.path.join(os.path.dirname(DOCS), "include", name)
           for name in ("orvi.h", "orvi.hpp", "orvi_virtual.h", "orvi_virtual.hpp",
                        "orvi_colour.h", "orvi_colour.hpp")}
# [text](target), not an image; the target has no spaces or parentheses.
LINK = re.compile(r"(?<!!)\[([^\]]*)\]\(([^()\s]+)\)")
HEADING = re.compile(r"^(#{1,6})[ \t]+(.*?)[ \t]*$")


def slug(heading):
    """The fragment a repository browser gives a heading (lower case, words joined by hyphens)."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def label(guide, fragment):
    """The doxygen label of a section: the guide's name and the section's fragment."""
    return re.sub(r"[^A-Za-z0-9_-]", "-", f"{os.path.splitext(guide)[0]}-{fragment}")


def sections_linked(guide):
    """The fragments of @p guide that any guide links to."""
    fragments = set()
    for name in os.listdir(DOCS):
        if name.endswith(".md"):
            with open(os.path.join(DOCS, name), encoding="utf-8") as text:
                for _, target in LINK.findall(text.read()):
                    path, _, fragment = target.partition("#")
                    if fragment and os.path.basename(path) == guide:
                        fragments.add(fragment)
    return fragments


def reference(text, name):
    """A link to @p name; doxygen shows a @ref link's text as it is, so code goes around it."""
    code = re.fullmatch(r"`([^`]*)`", text)
    if code:
        return f"<code>[{code.group(1)}](@ref {name})</code>"
    return f"[{text}](@ref {name})"


def relink(match, here):
    text, target = match.group(1), match.group(2)
    if re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", target) or target.startswith(("#", "@")):
        return match.group(0)
    path, _, fragment = target.partition("#")
    resolved = os.path.normpath(os.path.join(here, path))
    if resolved in HEADERS:
        return reference(text, os.path.basename(resolved))
    if not os.path.exists(resolved):
        return match.group(0)  # a page of the reference itself, such as orvi_8h.html
    if path.endswith(".md") and os.path.dirname(resolved) == DOCS:
        return reference(text, label(path, fragment)) if fragment else match.group(0)
    return text


def main():
    path = os.path.abspath(sys.argv[1])
    here = os.path.dirname(path)
    fragments = sections_linked(os.path.basename(path))
    out = []
    in_code = False
    with open(path, encoding="utf-8") as guide:
        for line in guide:
            if line.lstrip().startswith(("```", "~~~")):
                in_code = not in_code
            if in_code:
                out.append(line)
                continue
            heading = HEADING.match(line)
            if heading and slug(heading.group(2)) in fragments:
                name = label(os.path.basename(path), slug(heading.group(2)))
                line = f"{line.rstrip()} {{#{name}}}\n"
            out.append(LINK.sub(lambda match: relink(match, here), line))
    sys.stdout.write("".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
