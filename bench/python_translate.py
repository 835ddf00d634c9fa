"""Times translate of a 10^6-point motion from NumPy arrays in the Python module against the
command line's translate of the same motion from a file, both writing the same code to a file,
in one run: python_translate.py CONTOUR MAKE_POINTS [POINTS] [RUNS]."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import contouring


def main():
    contour, make_points = sys.argv[1], sys.argv[2]
    points = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    with tempfile.TemporaryDirectory() as folder:
        motion_file = os.path.join(folder, "points.motion")
        subprocess.run([make_points, str(points), motion_file], check=True)
        # The arrays a user would hold: the same values as the file, as float64.
        given = contouring.Motion.read(motion_file)
        times, refs = given.times, given.refs
        kind, time_unit, ref_unit = given.type, given.time_unit, given.ref_unit
        cli_out = os.path.join(folder, "cli.code")
        py_out = os.path.join(folder, "python.code")
        cli, py = [], []
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([contour, "translate", "-o", cli_out, motion_file], check=True)
            cli.append(time.perf_counter() - start)

            start = time.perf_counter()
            code = contouring.Motion(kind, times, refs, time_unit=time_unit,
                                     ref_unit=ref_unit).translate()
            with open(py_out, "w", encoding="ascii", newline="") as out:
                out.write(code)
            py.append(time.perf_counter() - start)
            del code
        with open(cli_out, "rb") as a, open(py_out, "rb") as b:
            if a.read() != b.read():
                sys.exit("the two translations wrote different code")
    cli_median, py_median = statistics.median(cli), statistics.median(py)
    print(f"points: {points}, runs: {runs}, medians of wall time")
    print(f"contour translate -o OUT FILE (whole process): {cli_median * 1000:.1f} ms")
    print(f"Motion(arrays).translate() + write OUT (in Python): {py_median * 1000:.1f} ms")
    print(f"ratio Python / command line: {py_median / cli_median:.2f} (goal at most 1.20)")


if __name__ == "__main__":
    main()
