#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""clang-tidy over the program's sources, with the compile commands of a configured build.

A file passes again without a new run when what clang-tidy would read is what it read in a run
that passed: the file preprocessed (every header it includes, in the form it includes it), its
compile command, the checks in .clang-tidy and clang-tidy's version. Those runs are remembered in
$QUILLMOOR_LINT_CACHE (by default ~/.cache/quillmoor-lint), the project's folder left out, so
that a clean clone elsewhere finds them too.

Usage: lint.py BUILD_DIR JOBS
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

TIDY = ["clang-tidy", "--quiet", "--extra-arg=-Wno-unknown-warning-option"]


def preprocess_command(command):
    """The compile command with its output and compile-only flags replaced by preprocessing."""
    words = shlex.split(command)
    out = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        if word == "-c":
            continue
        out.append(word)
    return out + ["-E", "-P"]


def main():
    build = Path(sys.argv[1]).resolve()
    jobs = int(sys.argv[2])
    root = Path.cwd().resolve()
    cache = Path(os.environ.get("QUILLMOOR_LINT_CACHE")
                 or Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "quillmoor-lint")
    cache.mkdir(parents=True, exist_ok=True)

    entries = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        entries[Path(entry["directory"], entry["file"]).resolve()] = entry
    sources = sorted(p.resolve() for p in (root / "src").rglob("*.cpp"))
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    config = (root / ".clang-tidy").read_bytes()
    here = str(root).encode()

    def key(source):
        entry = entries.get(source)
        if entry is None:
            return None
        pre = subprocess.run(preprocess_command(entry["command"]), cwd=entry["directory"],
                             capture_output=True)
        if pre.returncode != 0:
            return None
        digest = hashlib.sha256()
        for part in (version.encode(), config, entry["command"].encode(), pre.stdout):
            digest.update(part.replace(here, b"@"))
            digest.update(b"\0")
        return digest.hexdigest()

    def check(source):
        stamp = key(source)
        if stamp and (cache / stamp).exists():
            return source, True, 0, ""
        run = subprocess.run(TIDY + ["-p", str(build), str(source)], capture_output=True, text=True)
        if run.returncode == 0 and stamp:
            (cache / stamp).touch()
        return source, False, run.returncode, run.stdout + run.stderr

    failed = 0
    reused = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, was_reused, code, said in pool.map(check, sources):
            reused += was_reused
            if code != 0:
                failed += 1
                sys.stdout.write(said)
    print(f"clang-tidy: {len(sources)} files, {len(sources) - reused} checked, "
          f"{reused} unchanged since a passing check, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
