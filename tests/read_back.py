#!/usr/bin/env python3
"""Runs the conversion programs in examples/ on the program's scripts for
several taxon counts and reads what they write back with Biopython's
Bio.AlignIO, a reader of PHYLIP and FASTA that is not this project's: the
number of sequences and of columns, the names, and that every column is a
distinct pattern (with "a" in the first taxon, except for all_patterns.awk,
whose 4^N columns are every pattern).

    read_back.py PROGRAM EXAMPLES

When this Python has no Biopython, the script runs itself again with the
first Python 3 that has it: SITEPATTERNS_PYTHON if it is set, then each
python3 on PATH, then /usr/bin/python3 (for which Debian's
python3-biopython is). Exits 77 (skipped) when none has it, unless
SITEPATTERNS_REQUIRE_BIOPYTHON is set: then that is a failure.
"""
import os
import shutil
import subprocess
import sys
import tempfile

COUNTS = (1, 2, 3, 6, 8)
ENVIRONMENT_MARK = "SITEPATTERNS_READ_BACK_PYTHON"


def pythons():
    """The Python 3 interpreters to try, each once, this one first."""
    candidates = [sys.executable]
    if os.environ.get("SITEPATTERNS_PYTHON"):
        candidates.append(os.environ["SITEPATTERNS_PYTHON"])
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        path = os.path.join(folder or ".", "python3")
        if os.access(path, os.X_OK):
            candidates.append(path)
    candidates += ["/usr/bin/python3", "/usr/local/bin/python3"]
    tried, seen = [], set()
    for candidate in candidates:
        real = os.path.realpath(candidate)
        if real not in seen and os.access(candidate, os.X_OK):
            seen.add(real)
            tried.append(candidate)
    return tried


def with_biopython():
    """Returns Bio.AlignIO, or runs this script with a Python that has it,
    or exits: skipped (77), or failed where Biopython is required."""
    try:
        from Bio import AlignIO  # pylint: disable=import-outside-toplevel
        return AlignIO
    except ImportError:
        pass
    tried = pythons()
    if not os.environ.get(ENVIRONMENT_MARK):
        for python in tried[1:]:
            check = subprocess.run([python, "-c", "import Bio.AlignIO"], capture_output=True, check=False)
            if check.returncode == 0:
                print(f"note: {sys.executable} has no Biopython; running with {python}", flush=True)
                os.execve(python, [python, os.path.abspath(__file__)] + sys.argv[1:],
                          dict(os.environ, **{ENVIRONMENT_MARK: python}))
    message = (f"no Python 3 here has Biopython (Bio.AlignIO); tried {', '.join(tried)}. Install it "
               "(on Debian, python3-biopython, for /usr/bin/python3), or name a Python that has it "
               "with SITEPATTERNS_PYTHON=/path/to/python3")
    if os.environ.get("SITEPATTERNS_REQUIRE_BIOPYTHON"):
        print(f"FAIL {message}")
        sys.exit(1)
    print(f"skipped: {message}")
    sys.exit(77)


def pipeline(commands, cwd):
    """Runs commands as a pipeline; (standard output, [(command, status, standard error)])."""
    processes = []
    errors = []
    previous = None
    for command in commands:
        error = tempfile.TemporaryFile(dir=cwd)
        process = subprocess.Popen(command, cwd=cwd, stdin=previous, stdout=subprocess.PIPE, stderr=error)
        if previous is not None:
            previous.close()
        previous = process.stdout
        processes.append((command, process, error))
    out = previous.read()
    previous.close()
    for command, process, error in processes:
        process.wait()
        error.seek(0)
        errors.append((command, process.returncode, error.read().decode(errors="replace").strip()))
        error.close()
    return out, errors


def check(alignment, taxa, names, every_pattern, where):
    problems = []
    sites = 4 ** taxa if every_pattern else 4 ** (taxa - 1)
    if len(alignment) != taxa:
        problems.append(f"{len(alignment)} sequences, not {taxa}")
    if alignment.get_alignment_length() != sites:
        problems.append(f"{alignment.get_alignment_length()} columns, not {sites}")
    ids = [record.id for record in alignment]
    if ids != names:
        problems.append(f"names {ids[:3]}..., not {names[:3]}...")
    rows = [str(record.seq) for record in alignment]
    if rows and not every_pattern and set(rows[0]) != {"a"}:
        problems.append("the first taxon is not all a")
    if any(set(row) - set("acgt") for row in rows):
        problems.append("a symbol other than a, c, g, t")
    if len(set(zip(*rows))) != sites:
        problems.append("columns that are not distinct")
    return [f"{where}: {problem}" for problem in problems]


def main():
    program, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The scratch folders go where TMPDIR says, or into /tmp: not into
    # whatever other folder tempfile would take when that one fails.
    folder = os.environ.get("TMPDIR") or "/tmp"
    if shutil.which("awk") is None:
        print("FAIL no awk on PATH, which the conversions are programs of")
        return 1
    align_io = with_biopython()

    def awk(conversion, *options):
        return ["awk", *options, "-f", os.path.join(examples, "read_script.awk"), "-f",
                os.path.join(examples, conversion)]

    # (what, conversions after the program, the format Bio.AlignIO reads, named, every pattern)
    forms = [
        ("relaxed PHYLIP", [awk("to_phylip.awk")], "phylip-relaxed", False, False),
        ("strict PHYLIP", [awk("to_strict_phylip.awk")], "phylip", False, False),
        ("FASTA", [awk("to_fasta.awk")], "fasta", False, False),
        ("renamed, relaxed PHYLIP", [awk("rename_taxa.awk", "-v", "names=names.txt"), awk("to_phylip.awk")],
         "phylip-relaxed", True, False),
        ("renamed, strict PHYLIP", [awk("rename_taxa.awk", "-v", "names=names.txt"), awk("to_strict_phylip.awk")],
         "phylip", True, False),
        ("renamed, FASTA", [awk("rename_taxa.awk", "-v", "names=names.txt"), awk("to_fasta.awk")], "fasta", True,
         False),
        ("all patterns, relaxed PHYLIP", [awk("all_patterns.awk"), awk("to_phylip.awk")], "phylip-relaxed", False,
         True),
    ]
    failures = []
    for what, conversions, form, named, every_pattern in forms:
        for taxa in COUNTS:
            names = [f"taxon_{i + 1}" for i in range(taxa)] if named else [f"Tax{i}" for i in range(taxa)]
            where = f"{what}, {taxa} {'taxon' if taxa == 1 else 'taxa'}"
            try:
                scratch = tempfile.mkdtemp(prefix="sitepatterns-read-back-", dir=folder)
            except OSError as error:
                print(f"FAIL cannot make a scratch folder in {folder}: {error.strerror}")
                return 1
            try:
                with open(os.path.join(scratch, "names.txt"), "w", encoding="ascii") as out:
                    out.write("".join(name + "\n" for name in names))
            except OSError as error:
                shutil.rmtree(scratch)
                print(f"FAIL cannot write in the scratch folder {scratch}: {error.strerror}")
                return 1
            try:
                out, statuses = pipeline([[program, str(taxa)]] + conversions, scratch)
                failed = [f"{' '.join(c)}: status {s}: {e}" for c, s, e in statuses if s != 0 or e]
                if failed:
                    failures += [f"{where}: {line}" for line in failed]
                    continue
                path = os.path.join(scratch, "converted")
                with open(path, "wb") as converted:
                    converted.write(out)
                try:
                    alignment = align_io.read(path, form)
                except ValueError as error:
                    failures.append(f"{where}: Bio.AlignIO cannot read it as {form}: {error}")
                    continue
                problems = check(alignment, taxa, names, every_pattern, where)
                failures += problems
                if not problems:
                    print(f"ok   {where}: {len(alignment)} sequences, {alignment.get_alignment_length()} columns")
            finally:
                shutil.rmtree(scratch)
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
