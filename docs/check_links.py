#!/usr/bin/env python3
"""Checks that every relative link of an HTML tree resolves: each href, src and data that is not a
web address names a file of the tree and, with a #fragment, an id or name on that page.
  check_links.py HTML_DIR      lists each broken link as "page: target"; fails when there is one"""

import html.parser
import os
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    """The link targets and the anchors of one page."""

    def __init__(self):
        super().__init__()
        self.targets = []
        self.anchors = set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src", "data") and value:
                self.targets.append(value)
            elif name in ("id", "name") and value:
                self.anchors.add(value)


def read_pages(root):
    pages = {}
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".html"):
                path = os.path.join(folder, name)
                page = Page()
                with open(path, encoding="utf-8") as text:
                    page.feed(text.read())
                pages[path] = page
    return pages


def broken_links(root):
    """(page, target) of each link that does not resolve, pages relative to @p root."""
    pages = read_pages(root)
    broken = []
    for path, page in sorted(pages.items()):
        for target in page.targets:
            parts = urllib.parse.urlsplit(target)
            if parts.scheme or parts.netloc:
                continue
            file = path
            if parts.path:
                file = os.path.normpath(
                    os.path.join(os.path.dirname(path), urllib.parse.unquote(parts.path)))
            if not os.path.isfile(file) or (
                    parts.fragment and file in pages and parts.fragment not in pages[file].anchors):
                broken.append((os.path.relpath(path, root), target))
    return broken


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit(__doc__)
    broken = broken_links(sys.argv[1])
    for page, target in broken:
        print(f"{page}: {target}")
    if broken:
        sys.exit(f"{len(broken)} broken links in {sys.argv[1]}")
    print(f"every relative link in {sys.argv[1]} resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
