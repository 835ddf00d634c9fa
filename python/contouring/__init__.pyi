"""Contouring motions for servo and stepper drives, from NumPy arrays to proven drive code."""

from os import PathLike
from typing import Any, Literal, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

ArrayLike = Union[npt.ArrayLike, Sequence[float]]
# A path as open() takes one.
Path = Union[str, bytes, "PathLike[str]", "PathLike[bytes]"]
# A setup: a built-in one by name, or a setup file by its path (a path object always names a file).
Setup = Union[str, "PathLike[str]"]
TypeName = Literal["position", "speed", "torque", "voltage"]
Rule = Literal["default", "two-rate"]
EventKind = Literal["delay", "input", "position"]
# The event's settings: type (a kind or 0 to 2), delay (time units), input (0 to 15), level
# (0 or 1), position and direction (0 or 1), each taken as the parameter text's Event entry.
EventSettings = dict[str, Union[EventKind, int]]

#: The version of the module, the one that contour --version prints.
__version__: str

# A limit: a number in the reference's unit per s, s^2 or s^3 (one power less for a reference that
# is not a position), or a str with a unit of the setup ("2000rot/s2", "3000rpm").
Limit = Union[float, str]

class LimitFault(NamedTuple):
    """A point or a segment over a limit."""

    kind: Literal["speed", "acceleration", "jerk"]
    point: int
    time: float
    value: float
    limit: float

class MotionError(ValueError):
    """A motion's points fail the point check; .point is the index of the point at fault."""

    point: Optional[int]
    def __init__(self, message: str, point: Optional[int] = ...) -> None: ...

class Motion:
    """A contouring motion: its type, points, units, start point and execute options."""

    def __init__(
        self,
        type: Union[TypeName, int],
        times: ArrayLike,
        refs: ArrayLike,
        time_unit: Optional[str] = ...,
        ref_unit: Optional[str] = ...,
        setup: Setup = ...,
        start_point: int = ...,
        execute: int = ...,
        event: Optional[EventSettings] = ...,
    ) -> None:
        """Makes a motion from two arrays of the same length; raises ValueError for a bad value,
        TypeError for values that are not numbers.

        With execute=1 the motion waits for the event given (by default a delay of 1000 time
        units), and its text and code are those of the same motion read from a file."""
    @staticmethod
    def read(path: Path, setup: Setup = ...) -> "Motion":
        """Reads a motion file's parameter text; raises FileNotFoundError (or another OSError)
        when it cannot be read, ValueError when it is refused."""
    @staticmethod
    def from_text(text: str, setup: Setup = ...) -> "Motion":
        """Reads a motion from parameter text; raises ValueError when it is refused."""
    @staticmethod
    def from_csv(
        path: Path,
        type: Union[TypeName, int],
        time_unit: Optional[str] = ...,
        ref_unit: Optional[str] = ...,
        columns: Optional[Tuple[int, int]] = ...,
        delimiter: str = ...,
        decimal_comma: bool = ...,
        skip_bad: bool = ...,
        relative: bool = ...,
        start_point: int = ...,
        execute: int = ...,
        setup: Setup = ...,
        event: Optional[EventSettings] = ...,
    ) -> "Motion":
        """Imports a CSV file as contour import does; raises ValueError with every refusal."""
    def simplify(
        self,
        *,
        tolerance: Optional[float] = ...,
        max_points: Optional[int] = ...,
        rule: Rule = ...,
        free: bool = ...,
        max_speed: Optional[Limit] = ...,
        max_accel: Optional[Limit] = ...,
        max_jerk: Optional[Limit] = ...,
    ) -> "Motion":
        """The fewest points within tolerance, or at most max_points, kept or with free=True
        placed anywhere on the grid (with a tolerance, holding the limits given); MotionError as
        translate, ValueError for limits that cannot be read or that no points found hold."""
    def repair(self) -> "Motion":
        """Long steps split and points in one time unit merged, as contour repair writes them;
        raises MotionError with .point and contour repair's message for what cannot be repaired."""
    def text(self) -> str:
        """Returns the motion's parameter text, as contour writes it."""
    def write(self, path: Path) -> None:
        """Writes the parameter text to path, whole or not at all."""
    def plot(
        self,
        path: Optional[Path] = ...,
        *,
        code: Optional[str] = ...,
        rule: Rule = ...,
        format: Optional[Literal["png", "svg", "pdf"]] = ...,
        size: Tuple[int, int] = ...,
        title: str = ...,
    ) -> Optional[bytes]:
        """Draws the report figure of contour plot: its bytes without path, else the file."""
    def _repr_png_(self) -> Optional[bytes]: ...
    def _repr_svg_(self) -> Optional[str]: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: None  # type: ignore[assignment]
    def __copy__(self) -> "Motion": ...
    def __deepcopy__(self, memo: dict[int, Any]) -> "Motion": ...
    def translate(self, rule: Rule = ...) -> str:
        """Returns the drive code; raises MotionError with .point when the points fail."""
    def check(
        self,
        *,
        max_speed: Optional[Limit] = ...,
        max_accel: Optional[Limit] = ...,
        max_jerk: Optional[Limit] = ...,
    ) -> dict[str, Any]:
        """Returns every fault and warning of the points, as contour check --json has them; each
        fault's message is the check's text. With limits, also limit_faults: a list of
        LimitFault."""
    @property
    def type(self) -> TypeName:
        """The contouring type."""
    @property
    def times(self) -> npt.NDArray[np.float64]:
        """The points' times in time_unit, a new array."""
    @property
    def refs(self) -> npt.NDArray[np.float64]:
        """The points' references in ref_unit, a new array."""
    @property
    def time_unit(self) -> str:
        """The unit of the times."""
    @property
    def ref_unit(self) -> str:
        """The unit of the references."""
    @property
    def start_point(self) -> int:
        """1 when a relative motion starts from its first point, else 0."""
    @property
    def execute(self) -> int:
        """1 when the motion waits for its event, 0 when it runs at once."""
    @property
    def setup(self) -> str:
        """The setup the motion was made for."""
    def __len__(self) -> int: ...

class Verification:
    """The outcome of verify."""

    ok: bool
    tolerance: float
    points: int
    reached: int
    missed: list[dict[str, Any]]
    faults: list[str]
    segments: int
    duration: int
    time_unit: str
    reference_unit: str
    peak_speed: dict[str, Any]
    peak_acceleration: dict[str, Any]
    limit_faults: list[LimitFault]

def verify(
    motion: Motion,
    code: Optional[str] = ...,
    *,
    tolerance: Optional[float] = ...,
    max_speed: Optional[Limit] = ...,
    max_accel: Optional[Limit] = ...,
    max_jerk: Optional[Limit] = ...,
) -> Verification:
    """Replays drive code (by default translate's) and compares every point, exactly or within
    tolerance (the last point exactly); judges the limits given on the replayed reference, the
    faults in .limit_faults."""

def move(
    distance: float,
    *,
    max_speed: Limit,
    max_accel: Limit,
    max_jerk: Optional[Limit] = ...,
    type: Literal["position", "speed"] = ...,
    ref_unit: Optional[str] = ...,
    tolerance: Optional[float] = ...,
    setup: str = ...,
) -> Motion:
    """The shortest rest-to-rest move within the limits, as contour move writes it; raises
    ValueError ("max_accel: ...", "distance: ...") for a value that cannot be or limits that no
    motion on the grid holds."""

def compress(
    motion: Motion, *, tolerance: Optional[float] = ..., max_lines: Optional[int] = ...
) -> Tuple[str, dict[str, Any]]:
    """Drive code with few SEG lines within tolerance (or at most max_lines), and its report;
    MotionError as translate."""

def replay(code: str, motion: Motion) -> Tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """Returns the replayed breakpoints' times and references in the motion's units."""

def decode(code: str, rule: Rule = ..., setup: Setup = ...) -> Motion:
    """Decodes drive code into the motion of the fewest points that translate makes it from;
    raises ValueError ("line N: ...") for code that cannot be read or that no motion makes."""

def compare(
    motion: Motion,
    times: ArrayLike,
    values: ArrayLike,
    lag: Union[Literal["auto"], int] = ...,
    *,
    time_unit: Optional[str] = ...,
    ref_unit: Optional[str] = ...,
    code: Optional[str] = ...,
    rule: Rule = ...,
) -> dict[str, Any]:
    """Compares a measured trace with the exact replay of the motion's code, as contour compare
    does; returns lag_units, max_error, rms_error, max_error_raw, rms_error_raw, samples and the
    units."""
