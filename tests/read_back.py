#!/usr/bin/env python3
"""Converts the program's scripts for several taxon counts into every
format and reads what the converter writes back with Biopython's
Bio.AlignIO, a reader of PHYLIP, FASTA and NEXUS that is not this
project's: the number of sequences and of columns, the names (the
program's labels, and names with every punctuation mark that a name may
hold), and that the columns are distinct patterns in lexicographic order
(with "a" in the first taxon, but for all the patterns, which are every
pattern). Bio.Phylo reads a Newick tree of the same names.

    read_back.py PROGRAM CONVERT

When this Python has no Biopython, the script runs itself again with the
first Python 3 that has it: SITEPATTERNS_PYTHON if it is set, then each
python3 on PATH, then /usr/bin/python3 (for which Debian's
python3-biopython is). Exits 77 (skipped) when none has it, unless
SITEPATTERNS_REQUIRE_BIOPYTHON is set: then that is a failure.
"""
import io
import os
import shutil
import subprocess
import sys
import tempfile

COUNTS = (1, 2, 3, 6, 8)
ENVIRONMENT_MARK = "SITEPATTERNS_READ_BACK_PYTHON"
# Names of at most 10 bytes, so that strict PHYLIP keeps them whole, with
# each of the marks _ - . that a name may hold.
NAMES = ["Homo_sap", "Pan-pan", "G.gorilla", "Pongo_ab", "Hylo-lar", "Mac.mul", "Sym_syn", "No-leu.8"]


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


def outside(command):
    """Runs a program from outside the project, another Python, in a scratch
    folder of its own, with TMPDIR, TMP and TEMP naming a folder there by a
    relative name of plain characters, as the other tests run such programs:
    a program that hands its TMPDIR to a shell unquoted would remove other
    files when the path holds a space or a $."""
    folder = os.environ.get("TMPDIR") or "/tmp"
    try:
        scratch = tempfile.mkdtemp(prefix="sitepatterns-read-back-", dir=folder)
        os.mkdir(os.path.join(scratch, ".tmp"))
    except OSError as error:
        print(f"FAIL cannot make a scratch folder in {folder}: {error.strerror}")
        sys.exit(1)
    try:
        return subprocess.run(command, cwd=scratch, capture_output=True, check=False,
                              env=dict(os.environ, TMPDIR=".tmp", TMP=".tmp", TEMP=".tmp"))
    finally:
        shutil.rmtree(scratch)


def with_biopython():
    """Returns Bio.AlignIO and Bio.Phylo, or runs this script with a Python
    that has them, or exits: skipped (77), or failed where Biopython is
    required."""
    try:
        from Bio import AlignIO, Phylo  # pylint: disable=import-outside-toplevel
        return AlignIO, Phylo
    except ImportError:
        pass
    tried = pythons()
    if not os.environ.get(ENVIRONMENT_MARK):
        for python in tried[1:]:
            check = outside([python, "-c", "import Bio.AlignIO, Bio.Phylo"])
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
    previous = None
    for command in commands:
        process = subprocess.Popen(command, cwd=cwd, stdin=previous, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if previous is not None:
            previous.close()
        previous = process.stdout
        processes.append((command, process))
    out = previous.read()
    previous.close()
    errors = []
    for command, process in processes:
        error = process.stderr.read().decode(errors="replace").strip()
        process.wait()
        errors.append((command, process.returncode, error))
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
    rows = [str(record.seq).lower() for record in alignment]
    if rows and not every_pattern and set(rows[0]) != {"a"}:
        problems.append("the first taxon is not all a")
    if any(set(row) - set("acgt") for row in rows):
        problems.append("a symbol other than a, c, g, t")
    columns = list(zip(*rows))
    if len(set(columns)) != sites:
        problems.append("columns that are not distinct")
    if columns != sorted(columns):
        problems.append("columns out of lexicographic order")
    return [f"{where}: {problem}" for problem in problems]


def main():
    program, convert = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The scratch folders go where TMPDIR says, or into /tmp: not into
    # whatever other folder tempfile would take when that one fails.
    folder = os.environ.get("TMPDIR") or "/tmp"
    align_io, phylo = with_biopython()

    # (what, converter arguments, the format Bio.AlignIO reads, named, every pattern)
    forms = []
    # Bio.AlignIO's name for each format that the tests' list holds; the
    # script is read as FASTA after it is converted again.
    readers = {"phylip-relaxed": "phylip-relaxed", "phylip-strict": "phylip", "fasta": "fasta", "nexus": "nexus"}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "formats.txt")) as listed:
        formats = [line.strip() for line in listed if line.strip()]
    if set(readers) | {"script"} != set(formats):
        print(f"FAIL the formats of formats.txt, {formats}, are not those that Bio.AlignIO is given: {sorted(readers)}")
        return 1
    for named in (False, True):
        for fmt in formats:
            if fmt in readers:
                forms.append((fmt, [fmt], readers[fmt], named, False))
        forms.append(("the script again, then FASTA", ["script"], "fasta", named, False))
        forms.append(("all patterns, relaxed PHYLIP", ["phylip-relaxed", "--all-patterns"], "phylip-relaxed", named,
                      True))
    failures = []
    for what, arguments, form, named, every_pattern in forms:
        for taxa in COUNTS:
            names = NAMES[:taxa] if named else [f"Tax{i}" for i in range(taxa)]
            where = f"{what}{', named' if named else ''}, {taxa} {'taxon' if taxa == 1 else 'taxa'}"
            try:
                scratch = tempfile.mkdtemp(prefix="sitepatterns-read-back-", dir=folder)
            except OSError as error:
                print(f"FAIL cannot make a scratch folder in {folder}: {error.strerror}")
                return 1
            try:
                with open(os.path.join(scratch, "names.txt"), "w", encoding="ascii") as out:
                    out.write("".join(name + "\n" for name in names) if named else "")
            except OSError as error:
                shutil.rmtree(scratch)
                print(f"FAIL cannot write in the scratch folder {scratch}: {error.strerror}")
                return 1
            commands = [[program, str(taxa)], [convert, *arguments] + (["--names", "names.txt"] if named else [])]
            if arguments == ["script"]:
                commands.append([convert, "fasta"])
            out, statuses = pipeline(commands, scratch)
            shutil.rmtree(scratch)
            failed = [f"{' '.join(c)}: status {s}: {e}" for c, s, e in statuses if s != 0 or e]
            if failed:
                failures += [f"{where}: {line}" for line in failed]
                continue
            try:
                alignment = align_io.read(io.StringIO(out.decode("ascii")), form)
            except Exception as error:  # pylint: disable=broad-except; Bio.Nexus raises its own
                failures.append(f"{where}: Bio.AlignIO cannot read it as {form}: {error}")
                continue
            problems = check(alignment, taxa, names, every_pattern, where)
            failures += problems
            if not problems:
                print(f"ok   {where}: {len(alignment)} sequences, {alignment.get_alignment_length()} columns")
    # A tree of the same names, as a user writes it for a likelihood program.
    tree = phylo.read(io.StringIO("(" + ",".join(f"{name}:0.1" for name in NAMES) + ");"), "newick")
    tips = [clade.name for clade in tree.get_terminals()]
    if tips != NAMES:
        failures.append(f"Bio.Phylo reads the names of a Newick tree as {tips}, not {NAMES}")
    else:
        print(f"ok   a Newick tree of {len(NAMES)} names, read by Bio.Phylo")
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
