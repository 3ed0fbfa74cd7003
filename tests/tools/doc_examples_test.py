#!/usr/bin/env python3
"""The examples of the README, of the pages of docs/ and of the manual pages' EXAMPLES, run as
a user runs them.

Every "$ command" of an example block (the README's indented blocks and its table of modes, the
pages' .EX blocks) runs in bash, standard error joined to standard output as a terminal shows
them, and must print the lines the document shows after it, byte for byte. A block runs in one
shell, so a variable set by one of its commands holds for the next; a continuation line ends in
a backslash. The README's commands run in a scratch tree whose build/ is the build folder under
test and whose ../shared/phonecode is the phonecode task's data (when they are there), and so do
those of docs/; the manual pages' commands run with digilex and digilex-words on PATH, beside the task's dictionary.txt and
input.txt. HOME is a fresh home with the words file that set-up makes.

    doc_examples_test.py BUILD-DIR SOURCE-DIR [--phonecode]

Without --phonecode, the blocks that do not read the phonecode task's dictionary.txt; with it,
only those that do, and the status is 77 (skipped, with the reason) when the data are missing.
"""
import os
import re
import subprocess
import sys
import tempfile

SKIPPED = 77


class Block:
    """Commands of one example block: (line number, command, the lines it shows)."""

    def __init__(self, document):
        self.document = document
        self.commands = []

    def needs_phonecode(self):
        return any("dictionary.txt" in command for _, command, _ in self.commands)


def group_commands(document, lines):
    """The commands of one block's lines, each (number, text): "$ " starts a command, a line
    ending in a backslash continues it, and the lines up to the next command are its output."""
    block = Block(document)
    continued = False
    for number, text in lines:
        if continued:
            start, command, shown = block.commands[-1]
            block.commands[-1] = (start, command + "\n" + text, shown)
        elif text.startswith("$ "):
            block.commands.append((number, text[2:], []))
        elif block.commands:
            block.commands[-1][2].append(text)
            continue  # an output line, even one that ends in a backslash
        else:
            return None  # a block of instructions, not an example with its output
        continued = text.endswith("\\")
    return block if block.commands else None


def markdown_blocks(path):
    """The README's examples: its indented blocks that begin with "$ ", and the rows of its
    tables whose input cell is one `$ command` and whose output cell holds the lines shown as
    code, separated by <br>."""
    document = os.path.relpath(path, os.path.dirname(os.path.dirname(path))) \
        if os.path.basename(os.path.dirname(path)) == "docs" else os.path.basename(path)
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    blocks, current = [], []

    def close():
        if current:
            block = group_commands(document, current)
            if block:
                blocks.append(block)
            current.clear()

    for number, line in enumerate(lines, 1):
        if line.startswith("    ") and (current or line.strip()):
            current.append((number, line[4:]))
            continue
        close()
        if line.startswith("|"):
            cells = [cell.strip().replace("\\|", "|") for cell in re.split(r"(?<!\\)\|", line)[1:-1]]
            for index, cell in enumerate(cells[:-1]):
                command = re.fullmatch(r"`\$ (.*)`", cell)
                if command:
                    shown = [re.fullmatch(r"`(.*)`", part.strip()) for part in cells[index + 1].split("<br>")]
                    if not all(shown):
                        raise SystemExit(f"{document}:{number}: the output of a table's example is not code")
                    block = Block(document)
                    block.commands.append((number, command.group(1), [part.group(1) for part in shown]))
                    blocks.append(block)
    close()
    return blocks


ROFF_ESCAPES = {r"\-": "-", r"\e": "\\", r"\&": "", r"\(aq": "'", r"\(dq": '"'}


def roff_text(document, number, line):
    def escape(match):
        if match.group(0) not in ROFF_ESCAPES:
            raise SystemExit(f"{document}:{number}: the example's escape {match.group(0)} is not read here")
        return ROFF_ESCAPES[match.group(0)]

    return re.sub(r"\\\([a-z]{2}|\\.", escape, line)


def man_blocks(path):
    """The .EX blocks of a page's EXAMPLES section; each must be an example with its output."""
    document = os.path.basename(path)
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    blocks, in_examples, current = [], False, None
    for number, line in enumerate(lines, 1):
        if line.startswith(".SH"):
            in_examples = line.split(None, 1)[1:] == ["EXAMPLES"]
        elif in_examples and line == ".EX":
            current = []
        elif in_examples and line == ".EE" and current is not None:
            block = group_commands(document, current)
            if block is None:
                raise SystemExit(f"{document}:{number}: an EXAMPLES block without a \"$ \" command")
            blocks.append(block)
            current = None
        elif current is not None:
            current.append((number, roff_text(document, number, line)))
    return blocks


def run_block(block, cwd, environment):
    """Runs the block's commands in one bash, each one's output after a marker of its own, and
    returns the failures."""
    marker = "--- digilex doc example %d ---"
    script = []
    for index, (_, command, _) in enumerate(block.commands):
        script.append(f"printf '%s\\n' '{marker % index}'")
        script.append(f"{{\n{command}\n}} 2>&1")
    result = subprocess.run(["bash", "-c", "\n".join(script)], cwd=cwd, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    output = result.stdout.decode("utf-8", "backslashreplace").split("\n")
    if output and output[-1] == "":
        output.pop()
    failures = []
    for index, (number, command, shown) in enumerate(block.commands):
        start = output.index(marker % index) + 1 if marker % index in output else None
        if start is None:
            failures.append(f"{block.document}:{number}: $ {command}\n  did not run")
            continue
        end = output.index(marker % (index + 1)) if index + 1 < len(block.commands) and \
            marker % (index + 1) in output else len(output)
        got = output[start:end]
        if got != shown:
            failures.append(f"{block.document}:{number}: $ {command}\n  shows:\n" +
                            "".join(f"    {line!r}\n" for line in shown) + "  prints:\n" +
                            "".join(f"    {line!r}\n" for line in got))
    return failures


def main():
    build_dir, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    phonecode = sys.argv[3:] == ["--phonecode"]
    data = os.path.join(os.path.dirname(source_dir), "shared", "phonecode")
    if phonecode and not os.path.isfile(os.path.join(data, "dictionary.txt")):
        print(f"skipped: the phonecode task's data are not in {data}")
        return SKIPPED
    for needed in ["/usr/share/dict/italian", "/usr/share/onboard/models/it_IT.lm"]:
        if not os.path.isfile(needed):
            print(f"skipped: the examples read {needed} (tools/install-packages installs it)")
            return SKIPPED

    with tempfile.TemporaryDirectory(prefix="digilex-doc-examples-") as scratch:
        home, tree, bin_dir, pages = (os.path.join(scratch, name) for name in ("home", "tree", "bin", "pages"))
        for folder in (home, tree, bin_dir, pages, os.path.join(scratch, "shared")):
            os.mkdir(folder)
        os.symlink(build_dir, os.path.join(tree, "build"))
        os.symlink(os.path.join(build_dir, "digilex"), os.path.join(bin_dir, "digilex"))
        os.symlink(os.path.join(build_dir, "tools", "digilex-words"), os.path.join(bin_dir, "digilex-words"))
        if os.path.isdir(data):
            os.symlink(data, os.path.join(scratch, "shared", "phonecode"))
            for name in ("dictionary.txt", "input.txt"):
                os.symlink(os.path.join(data, name), os.path.join(pages, name))
        environment = {"HOME": home, "PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                       "LC_ALL": "C.UTF-8", "TMPDIR": os.environ.get("TMPDIR", "/tmp")}
        made = subprocess.run([os.path.join(source_dir, "tools", "install-words-file"), build_dir],
                              env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if made.returncode != 0:
            print(made.stdout.decode(errors="backslashreplace"))
            return 1

        documents = [(markdown_blocks(os.path.join(source_dir, "README.md")), tree)]
        docs = os.path.join(source_dir, "docs")
        for page in sorted(name for name in os.listdir(docs) if name.endswith(".md")):
            documents.append((markdown_blocks(os.path.join(docs, page)), tree))
        for page in ("digilex.1", "digilex-words.1"):
            documents.append((man_blocks(os.path.join(source_dir, "man", page)), pages))
        failures, checked = [], 0
        for blocks, cwd in documents:
            chosen = [block for block in blocks if block.needs_phonecode() == phonecode]
            for block in chosen:
                failures += run_block(block, cwd, environment)
                checked += len(block.commands)
        if checked == 0:
            failures.append("no example found to run")
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        print(f"{checked} examples run, {len(failures)} differ from what the documents show")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
