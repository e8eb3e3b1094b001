#!/usr/bin/env python3
"""Runs the README's conversion recipes for several taxon counts and reads
what they write back with Biopython's Bio.AlignIO, a reader of relaxed
PHYLIP and FASTA that is not this project's: the number of sequences and of
columns, the names, and that every column is a distinct pattern with "a"
in the first taxon.

A recipe is a transcript in the README ("$ " and a command in an indented
block) whose shown output is PHYLIP or FASTA. It is run again with each
count in place of its own, in a fresh directory where names.txt holds one
name per taxon.

    read_back.py PROGRAM README

Exits 77 (skipped) when Biopython is missing, unless
SITEPATTERNS_REQUIRE_BIOPYTHON is set: then that is a failure.
"""
import os
import re
import subprocess
import sys
import tempfile

COUNTS = (1, 2, 3, 6, 8)


def transcripts(readme):
    """(command, shown output) for every "$ " line of the README's blocks."""
    found = []
    in_command = False
    for line in open(readme, encoding="utf-8").read().split("\n"):
        if line.startswith("    $ "):
            found.append([line[6:], ""])
            in_command = True
        elif in_command and (line.startswith("    ") or line == ""):
            found[-1][1] += line[4:] + "\n"
        else:
            in_command = False
    return [(command, shown.rstrip("\n") + "\n") for command, shown in found]


def format_of(shown):
    first = shown.split("\n", 1)[0]
    if re.fullmatch(r"\d+ \d+", first):
        return "phylip-relaxed"
    if first.startswith(">"):
        return "fasta"
    return None


def check(alignment, taxa, names, where):
    problems = []
    sites = 4 ** (taxa - 1)
    if len(alignment) != taxa:
        problems.append(f"{len(alignment)} sequences, not {taxa}")
    if alignment.get_alignment_length() != sites:
        problems.append(f"{alignment.get_alignment_length()} columns, not {sites}")
    ids = [record.id for record in alignment]
    if ids != names:
        problems.append(f"names {ids[:3]}..., not {names[:3]}...")
    rows = [str(record.seq) for record in alignment]
    if rows and set(rows[0]) != {"a"}:
        problems.append("the first taxon is not all a")
    if any(set(row) - set("acgt") for row in rows):
        problems.append("a symbol other than a, c, g, t")
    if len(set(zip(*rows))) != sites:
        problems.append("columns that are not distinct")
    return [f"{where}: {problem}" for problem in problems]


def main():
    program, readme = sys.argv[1], sys.argv[2]
    try:
        from Bio import AlignIO
    except ImportError:
        message = "Biopython (Bio.AlignIO) is not installed (on Debian, python3-biopython)"
        if os.environ.get("SITEPATTERNS_REQUIRE_BIOPYTHON"):
            print(f"FAIL {message}")
            return 1
        print(f"skipped: {message}")
        return 77
    env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(program)) + os.pathsep + os.environ["PATH"])
    recipes = [(command, format_of(shown)) for command, shown in transcripts(readme) if format_of(shown)]
    failures = []
    kinds = set()
    for command, form in recipes:
        if not re.search(r"\bsitepatterns \d+\b", command):
            continue
        named = "names.txt" in command
        kinds.add((form, named))
        for taxa in COUNTS:
            names = [f"taxon_{i + 1}" for i in range(taxa)] if named else [f"Tax{i}" for i in range(taxa)]
            with tempfile.TemporaryDirectory() as scratch:
                with open(os.path.join(scratch, "names.txt"), "w", encoding="ascii") as out:
                    out.write("".join(name + "\n" for name in names))
                run = re.sub(r"\bsitepatterns \d+\b", f"sitepatterns {taxa}", command)
                done = subprocess.run(["bash", "-o", "pipefail", "-c", run], cwd=scratch, env=env,
                                      capture_output=True, text=True, check=False)
                where = f"{form}{' with names' if named else ''}, {taxa} {'taxon' if taxa == 1 else 'taxa'}"
                if done.returncode != 0:
                    failures.append(f"{where}: status {done.returncode}: {done.stderr.strip()}")
                    continue
                path = os.path.join(scratch, "converted")
                with open(path, "w", encoding="ascii") as out:
                    out.write(done.stdout)
                try:
                    alignment = AlignIO.read(path, form)
                except ValueError as error:
                    failures.append(f"{where}: Bio.AlignIO cannot read it: {error}")
                    continue
                problems = check(alignment, taxa, names, where)
                failures += problems
                if not problems:
                    print(f"ok   {where}: {len(alignment)} sequences, {alignment.get_alignment_length()} columns")
    for kind in [(form, named) for form in ("phylip-relaxed", "fasta") for named in (False, True)]:
        if kind not in kinds:
            failures.append(f"the README has no {kind[0]} recipe{' with names' if kind[1] else ''}")
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
