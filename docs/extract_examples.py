#!/usr/bin/env python3
"""Writes the code blocks of the guides to files, so that the build compiles and runs them.

Every fenced block in C, C++, Python or shell must follow a marker line naming its file:

    <!-- example: getting_started.c --simulate -->
    ```c
    ...
    ```

The words after the file name are the arguments its test runs it with. Blocks of any other
language (text, output, layouts) are not examples, except a text block after an
'<!-- output: FILE -->' line: that is what the example FILE prints, and its test compares.
The tool's command lines in the body rows of a guide's tables (`orvi ...` code spans) are
examples too: they go, each with --simulate, into GUIDE_commands.sh, which runs them in turn.
The files go into OUTPUT_FOLDER (an output as FILE.out), with examples.txt listing one
"file arguments..." line per example; files whose text did not change are left alone, so
nothing is rebuilt for nothing.

  python3 docs/extract_examples.py OUTPUT_FOLDER GUIDE.md...
"""

import pathlib
import re
import sys

LANGUAGES = {"c": ".c", "cpp": ".cpp", "python": ".py", "sh": ".sh"}
MARKER = re.compile(r"^<!--\s*example:\s*(\S+)(.*?)\s*-->\s*$")
OUTPUT = re.compile(r"^<!--\s*output:\s*(\S+)\s*-->\s*$")
FENCE = re.compile(r"^```(\S*)\s*$")
TABLE_ROW = re.compile(r"^\|.*\|\s*$")
TABLE_RULE = re.compile(r"^\|[\s:|-]+\|\s*$")
COMMAND = re.compile(r"`(orvi [^`]*)`")


def blocks(path):
    """(marker line or None, language, text, line number) of each fenced block."""
    lines = path.read_text().splitlines()
    index = 0
    while index < len(lines):
        fence = FENCE.match(lines[index])
        if not fence:
            index += 1
            continue
        start = index
        index += 1
        body = []
        while index < len(lines) and lines[index] != "```":
            body.append(lines[index])
            index += 1
        if index == len(lines):
            raise SystemExit("%s:%d: code block without its closing fence" % (path, start + 1))
        index += 1
        marker = lines[start - 1] if start > 0 else ""
        yield marker, fence.group(1), "\n".join(body) + "\n", start + 1


def table_commands(path):
    """The `orvi ...` code spans of the body rows (after the |---| rule) of the guide's tables."""
    commands = []
    in_body = False
    for line in path.read_text().splitlines():
        if not TABLE_ROW.match(line):
            in_body = False
        elif TABLE_RULE.match(line):
            in_body = True
        elif in_body:
            for command in COMMAND.findall(line):
                if "--simulate" not in command.split():
                    command = "orvi --simulate" + command[len("orvi"):]
                commands.append(command)
    return commands


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    manifest = []
    names = set()
    stale_outputs = set(out.glob("*.out"))
    for guide in map(pathlib.Path, sys.argv[2:]):
        for marker, language, text, line in blocks(guide):
            output = OUTPUT.match(marker)
            if output:
                if output.group(1) not in names:
                    raise SystemExit("%s:%d: output of an example not shown before it: %s"
                                     % (guide, line, output.group(1)))
                write_if_changed(out / (output.group(1) + ".out"), text)
                stale_outputs.discard(out / (output.group(1) + ".out"))
                continue
            if language not in LANGUAGES:
                continue
            found = MARKER.match(marker)
            if not found:
                raise SystemExit("%s:%d: a %s block needs an '<!-- example: FILE -->' line "
                                 "before it, so that a test runs it" % (guide, line, language))
            name = found.group(1)
            if not name.endswith(LANGUAGES[language]) or name in names or "/" in name:
                raise SystemExit("%s:%d: example file %s must be new and end in %s"
                                 % (guide, line, name, LANGUAGES[language]))
            names.add(name)
            write_if_changed(out / name, text)
            manifest.append(" ".join([name] + found.group(2).split()))
        commands = table_commands(guide)
        if commands:
            name = guide.stem.replace("-", "_") + "_commands.sh"
            write_if_changed(out / name, "\n".join(commands) + "\n")
            manifest.append(name)
    for path in stale_outputs:
        path.unlink()
    write_if_changed(out / "examples.txt", "\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
