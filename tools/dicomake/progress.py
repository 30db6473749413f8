"""Progress bar and stage messages on stderr; stdout stays free for the summary."""

import sys
import time


class Progress:
    """One bar per stage: drawn in place on a terminal, a line per stage otherwise."""

    def __init__(self, stream=sys.stderr):
        self._stream = stream
        self._tty = stream.isatty()
        self._label = ""
        self._total = 0
        self._shown = -1
        self._start = 0.0

    def stage(self, label, total=0):
        self._label = label
        self._total = total
        self._shown = -1
        self._start = time.monotonic()
        if not self._tty:
            self._stream.write(f"make-dico: {label}...\n")
            self._stream.flush()
        self.update(0)

    def update(self, done):
        if not self._tty:
            return
        if self._total:
            percent = min(100, done * 100 // self._total)
        else:
            percent = 0
        if percent == self._shown:
            return
        self._shown = percent
        width = 30
        filled = percent * width // 100
        bar = "#" * filled + "." * (width - filled)
        self._stream.write(f"\r{self._label[:36]:<36} [{bar}] {percent:3d}%")
        self._stream.flush()

    def done(self, note=""):
        seconds = time.monotonic() - self._start
        if self._tty:
            self._total = self._total or 1
            self.update(self._total)
            self._stream.write(f"  {seconds:5.1f}s {note}\n")
        elif note:
            self._stream.write(f"make-dico:   {note} ({seconds:.1f}s)\n")
        self._stream.flush()
