"""Contouring motions for servo and stepper drives, from NumPy arrays to proven drive code.

A Motion is made from arrays of times and references (or read from parameter text or a CSV
file), checked with the point check, translated to drive code with the segment rule, and
verified by replaying the code the way the drive executes it.
"""


class MotionError(ValueError):
    """A motion's points fail the point check; .point is the index of the point at fault."""

    def __init__(self, message, point=None):
        super().__init__(message)
        #: The index of the point at fault, or None when the fault is not about one point.
        self.point = point


from ._contouring import (  # noqa: E402
    LimitFault,
    Motion,
    Verification,
    __version__,
    compare,
    compress,
    decode,
    move,
    replay,
    verify,
)
from ._contouring import _motion_from_saved  # noqa: E402


# The classes are the package's, as users name them.
Motion.__module__ = __name__
Verification.__module__ = __name__


def _motion_from_state(state):
    """Remakes a pickled Motion from what it keeps: a function of the package, which pickle
    finds again by its name in every protocol."""
    return _motion_from_saved(state)


__all__ = [
    "LimitFault",
    "Motion",
    "MotionError",
    "Verification",
    "__version__",
    "compare",
    "compress",
    "decode",
    "move",
    "replay",
    "verify",
]
