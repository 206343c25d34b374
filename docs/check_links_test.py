#!/usr/bin/env python3
"""Tests of the link check on a small tree: links to pages, to anchors, to images and to the web
pass; a missing page, a missing anchor and a missing picture are each reported by page."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

TREE = {
    "index.html": '<a href="guide.html#setup">setup</a> <a href="https://example.org/x.html">web</a>'
                  ' <a href="#top" id="top">top</a> <img src="logo.svg">'
                  ' <a href="mailto:dev@orvi.invalid">mail</a>',
    "guide.html": '<h1 id="setup">Setup</h1> <a href="index.html">back</a>'
                  ' <a href="../include/orvi.h">header</a> <a href="index.html#gone">gone</a>'
                  ' <object data="pictures/plot.svg"></object>',
    "logo.svg": "<svg/>",
}


class CheckLinksTest(unittest.TestCase):
    def test_reports_each_link_that_does_not_resolve(self):
        with tempfile.TemporaryDirectory() as root:
            for name, text in TREE.items():
                with open(os.path.join(root, name), "w", encoding="utf-8") as file:
                    file.write(text)
            self.assertEqual(check_links.broken_links(root),
                             [("guide.html", "../include/orvi.h"), ("guide.html", "index.html#gone"),
                              ("guide.html", "pictures/plot.svg")])


if __name__ == "__main__":
    unittest.main()
