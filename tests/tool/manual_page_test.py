"""The manual page orvi(1) as the build writes it: its sections, one subsection per command with
every option the tool's command line defines, and a rendering at 80 columns without a warning.

Arguments: the page, the program that wrote it, groff, mandoc."""

import re
import subprocess
import sys
import unittest

PAGE, GENERATOR, GROFF, MANDOC = sys.argv[1:5]
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES",
            "EXAMPLES", "SEE ALSO"]
HELP = {"-h", "--help"}  # every command's; the page gives it once, among the global options


def read_page():
    with open(PAGE, encoding="ascii") as page:
        return page.read()


def run(*command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=False)
    except FileNotFoundError:
        raise AssertionError("%s is not installed (scripts/lib.sh lists its package)" % command[0])


def defined_options():
    """{command path: option and argument names} from the tool's own definitions ('' the tool)."""
    listing = run(GENERATOR, "--list-options")
    assert listing.returncode == 0, listing.stderr
    options = {}
    for line in listing.stdout.splitlines():
        path, names = line.split("\t")
        options[path] = {name for option in names.split() for name in option.split(",")}
    return options


def split(text, macro):
    """(title, body) of each `macro` heading of roff text, in order."""
    parts = re.split(r'^\.%s "?([^"\n]*)"?\n' % macro, text, flags=re.MULTILINE)
    return [(title.replace("\\-", "-"), body) for title, body in zip(parts[1::2], parts[2::2])]


def tags(body):
    """The names in the tags of the tagged paragraphs (.TP) of roff text."""
    names = set()
    for tag in re.findall(r"^\.TP\n(.*)$", body, flags=re.MULTILINE):
        names.update(name.replace("\\-", "-") for name in re.findall(r"\\f[BI](.*?)\\fR", tag))
    return names


class ManualPage(unittest.TestCase):
    def test_sections_in_order(self):
        self.assertEqual(re.findall(r'^\.SH "?([^"\n]*)"?$', read_page(), flags=re.MULTILINE),
                         SECTIONS)

    def test_every_command_and_option(self):
        sections = dict(split(read_page(), "SH"))
        defined = defined_options()
        commands = split(sections["COMMANDS"], "SS")
        self.assertEqual([path for path, _ in commands], [path for path in defined if path])
        for path, body in commands:
            with self.subTest(command=path):
                self.assertIn("\\fBorvi %s\\fR" % path.replace("-", "\\-"), body)
                self.assertEqual(defined[path] - HELP - tags(body), set())
        self.assertEqual(defined[""] - tags(sections["OPTIONS"]), set())

    def test_renders_at_80_columns_without_warnings(self):
        rendered = run(GROFF, "-man", "-ww", "-Tutf8", "-rLL=80n", "-P-cbou", PAGE)
        self.assertEqual((rendered.returncode, rendered.stderr), (0, ""))
        wide = [line for line in rendered.stdout.splitlines() if len(line) > 80]
        self.assertEqual(wide, [])
        self.assertGreater(len(rendered.stdout.splitlines()), 100)
        # Typeset for PostScript too (man -t), whose fonts lack some of the terminal's glyphs.
        typeset = run(GROFF, "-man", "-ww", "-z", PAGE)
        self.assertEqual((typeset.returncode, typeset.stderr), (0, ""))

    def test_mandoc_lint_finds_nothing(self):
        lint = run(MANDOC, "-Tlint", PAGE)
        self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
