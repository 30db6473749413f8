"""The one failure make-dico reports without a traceback: an input that is not there."""


class MissingInput(Exception):
    """An input that is not there, with the one line that says which and how to get it."""


def read_failure(path, package, error):
    """The MissingInput for a file of a Debian package that cannot be read."""
    return MissingInput(f"cannot read {path} ({getattr(error, 'strerror', None) or error}), "
                        f"a file of the Debian package {package}; reinstall it with: "
                        f"sudo apt-get install --reinstall {package}")
