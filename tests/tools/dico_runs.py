"""What the tests that run make-dico share: where it is, the rank-list package they
install once into the build tree (under a lock, as ctest runs tests side by side), and
the reason to skip when a source cannot be had."""

import fcntl
import os
import subprocess
import sys

SOURCE_DIR = os.environ.get("VOXIBAR_SOURCE_DIR",
                            os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))

from dicomake import run, sources  # noqa: E402

MAKE_DICO = os.path.join(SOURCE_DIR, "tools", "make-dico")
CACHE = os.environ.get("VOXIBAR_DICO_CACHE",
                       os.path.join(SOURCE_DIR, "build", "make-dico-cache"))
SKIP = 77


def unavailable():
    """Why make-dico cannot run here (a Debian package missing, the npm registry out of
    reach), or None once the rank lists are in CACHE."""
    missing = run.missing_packages(run.PACKAGES)
    if missing:
        return "missing Debian packages: " + " ".join(missing)
    os.makedirs(CACHE, exist_ok=True)
    with open(os.path.join(CACHE, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if sources.rank_lists_present(CACHE):
            return None
        try:
            result = subprocess.run(sources.npm_command(CACHE), capture_output=True,
                                    text=True, check=False)
        except OSError as e:
            return f"npm cannot run: {e}"
        if result.returncode != 0 or not sources.rank_lists_present(CACHE):
            said = (result.stderr.strip().splitlines() or ["no message"])[0]
            return f"the rank-list package cannot be installed (npm: {said})"
    return None


def make_dico(*arguments, env=None):
    """A started make-dico that never installs anything and reads the tests' cache."""
    return subprocess.Popen([sys.executable, "-I", MAKE_DICO, "--no-install", "--cache", CACHE,
                             *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, env=env)
