"""Every input make-dico lacks ends the run with exit status 2 and one line on stderr that
names it and the command that installs it, never a traceback: a Debian package, npm, the
npm package of the rank lists, the word list given with --words."""

import os
import sys
import tempfile
import unittest

import dico_runs
from dicomake import sources


def one_line_failure(test, process):
    stdout, stderr = process.communicate()
    test.assertEqual(process.returncode, 2, stderr)
    test.assertEqual(stdout, "")
    test.assertNotIn("Traceback", stderr)
    lines = stderr.splitlines()
    test.assertEqual(len(lines), 1, stderr)
    test.assertTrue(lines[0].startswith("make-dico: "), stderr)
    return lines[0]


class MissingInputs(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self.dir.name, "bin")
        os.mkdir(self.bin)

    def tearDown(self):
        self.dir.cleanup()

    def path_with(self, **programs):
        """An environment whose PATH holds only the given programs (name: script text,
        or None for a link to the real one)."""
        for name, script in programs.items():
            target = os.path.join(self.bin, name)
            if script is None:
                os.symlink(f"/usr/bin/{name}", target)
            else:
                with open(target, "w") as f:
                    f.write(script)
                os.chmod(target, 0o755)
        return dict(os.environ, PATH=self.bin)

    def test_missing_debian_packages_are_named_with_the_apt_command(self):
        # A dpkg-query that knows no package: every input package is missing.
        env = self.path_with(**{"dpkg-query": "#!/bin/sh\nexit 1\n"}, npm=None)
        line = one_line_failure(self, dico_runs.make_dico("--out", os.devnull, env=env))
        self.assertIn("missing Debian packages: wfrench hunspell hunspell-fr", line)
        self.assertIn("; install them with: sudo apt-get install wfrench", line)

    def test_missing_npm_is_named_when_the_rank_lists_are_not_there(self):
        if dico_runs.run.missing_packages(dico_runs.run.PACKAGES):
            self.skipTest("Debian packages are missing: the message names them all")
        env = self.path_with(**{"dpkg-query": None})
        empty = os.path.join(self.dir.name, "cache")
        process = dico_runs.subprocess.Popen(
            [sys.executable, "-I", dico_runs.MAKE_DICO, "--no-install", "--cache", empty,
             "--out", os.devnull], stdout=dico_runs.subprocess.PIPE,
            stderr=dico_runs.subprocess.PIPE, text=True, env=env)
        self.assertEqual(one_line_failure(self, process), "make-dico: missing Debian "
                         "packages: npm; install them with: sudo apt-get install npm")

    def test_missing_rank_list_package_is_named_with_the_npm_command(self):
        if dico_runs.run.missing_packages(dico_runs.run.PACKAGES):
            self.skipTest("Debian packages are missing: their message comes first")
        empty = os.path.join(self.dir.name, "cache")
        process = dico_runs.subprocess.Popen(
            [sys.executable, "-I", dico_runs.MAKE_DICO, "--no-install", "--cache", empty,
             "--out", os.devnull], stdout=dico_runs.subprocess.PIPE,
            stderr=dico_runs.subprocess.PIPE, text=True)
        line = one_line_failure(self, process)
        self.assertIn(f"{sources.NPM_PACKAGE}@{sources.NPM_VERSION} is not in {empty}", line)
        self.assertIn(f"install it with: npm install --prefix {empty} ", line)

    def test_a_missing_word_list_is_named(self):
        absent = os.path.join(self.dir.name, "no-such-words.txt")
        line = one_line_failure(self, dico_runs.make_dico(
            "--words", absent, "--out", os.path.join(self.dir.name, "dico.txt")))
        self.assertEqual(line, f"make-dico: cannot read the word list {absent}: "
                               "No such file or directory")
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "dico.txt")))


if __name__ == "__main__":
    unittest.main()
