"""The shipped files are what make-dico makes: a whole fixed build from the pinned sources
writes data/dico.txt and data/lexicon.tsv byte for byte. Exits 77 (skipped) when a source
cannot be had or an installed package is not the pinned version."""

import hashlib
import os
import sys
import tempfile

import dico_runs
from dicomake import sources


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    reason = dico_runs.unavailable()
    versions = sources.package_versions()
    changed = [f"{n} {versions[n]} (pinned {v})" for n, v in sources.PACKAGES.items()
               if versions[n] != v]
    if not reason and changed:
        reason = "other package versions than the pinned ones: " + "; ".join(changed)
    if reason:
        print("SKIPPED: " + reason)
        return dico_runs.SKIP
    with tempfile.TemporaryDirectory() as folder:
        made = {name: os.path.join(folder, name) for name in ("dico.txt", "lexicon.tsv")}
        process = dico_runs.make_dico("--out", made["dico.txt"],
                                      "--lexicon-out", made["lexicon.tsv"])
        stdout, stderr = process.communicate()
        if process.returncode != 0:
            print(f"make-dico failed ({process.returncode}):\n{stderr}")
            return 1
        failed = False
        for name, path in made.items():
            shipped = os.path.join(dico_runs.SOURCE_DIR, "data", name)
            if digest(path) != digest(shipped):
                print(f"data/{name} is not what make-dico makes: sha256 {digest(shipped)} "
                      f"shipped, {digest(path)} made")
                failed = True
            else:
                print(f"data/{name}: rebuilt byte for byte, sha256 {digest(path)}")
        if failed:
            print(stdout)
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
