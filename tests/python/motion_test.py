"""Tests of the Python module contouring: motions from arrays and text, the point check's errors,
translation to the golden code, check and verify as the command line gives them."""

import glob
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import contouring

SOURCE = os.environ["CONTOUR_SOURCE"]
CONTOUR = os.environ["CONTOUR"]
EXAMPLES = sorted(glob.glob(os.path.join(SOURCE, "examples", "*.motion")))


def run_contour(*args, stdin=None):
    """Runs the host program and returns its exit status, standard output and standard error."""
    done = subprocess.run([CONTOUR, *args], input=stdin, capture_output=True)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def pickle_protocols():
    """Returns the number of pickle protocols, 0 to pickle.HIGHEST_PROTOCOL."""
    import pickle
    return pickle.HIGHEST_PROTOCOL + 1


def cli_message(stderr, name):
    """Returns the message of the command line's error lines for an input name."""
    prefix = "contour: " + name + ": "
    lines = [line[len(prefix):] for line in stderr.splitlines() if line.startswith(prefix)]
    return "\n".join(lines)


def text_of(type_index, time_unit, times, ref_variable, ref_unit, refs):
    """Writes the parameter text of a motion with the values given, as a user would."""
    def number(value):
        value = float(value)
        if math.isnan(value):
            return "nan"
        if math.isinf(value):
            return "inf" if value > 0 else "-inf"
        return repr(value)

    def values(items):
        return " ".join(number(v) for v in items)
    return (f"Type={type_index}\r\nStartPoint=0\r\nATIME[{time_unit}]={values(times)}\r\n"
            f"{ref_variable}[{ref_unit}]={values(refs)}\r\nExecute=0\r\n")


class MotionFromArrays(unittest.TestCase):
    def test_arrays_make_the_same_record_as_text(self):
        motion = contouring.Motion("position", np.array([0.0, 0.01, 0.025]), [0, 90, 0],
                                   time_unit="s", ref_unit="deg")
        self.assertEqual(motion.text(),
                         "Type=0\r\nStartPoint=0\r\nATIME[s]=0 0.01 0.025\r\n"
                         "TPOS[deg]=0 90 0\r\nExecute=0\r\n")
        again = contouring.Motion.from_text(motion.text())
        self.assertEqual(again.translate(), motion.translate())
        np.testing.assert_array_equal(again.times, [0.0, 0.01, 0.025])
        self.assertEqual(motion.refs.dtype, np.float64)
        self.assertEqual((motion.type, motion.time_unit, motion.ref_unit, len(motion)),
                         ("position", "s", "deg", 3))

    def test_types_and_their_reference_variables(self):
        cases = [("position", 0, "TPOS"), ("speed", 1, "TSPD"), ("torque", 2, "IQ"),
                 ("voltage", 3, "UQREF"), (2, 2, "IQ"), ("Speed", 1, "TSPD"),
                 (np.int64(3), 3, "UQREF")]
        for type_, index, variable in cases:
            with self.subTest(type=type_):
                motion = contouring.Motion(type_, [0, 10], [0, 100], time_unit="IU",
                                           ref_unit="IU")
                self.assertIn(f"Type={index}\r\n", motion.text())
                self.assertIn(f"{variable}[IU]=0 100\r\n", motion.text())

    def test_written_file_reads_back(self):
        motion = contouring.Motion("speed", [0, 10, 20], [0, 50, 0], time_unit="IU",
                                   ref_unit="IU")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "m.motion")
            motion.write(path)
            status, out, _ = run_contour("translate", path)
            self.assertEqual(status, 0)
            self.assertEqual(out, motion.translate())
            self.assertEqual(contouring.Motion.read(path).text(), motion.text())
            with self.assertRaises(ValueError) as caught:
                motion.write(folder)
            self.assertIn(folder, str(caught.exception))


class Goldens(unittest.TestCase):
    def test_examples_translate_to_their_golden_code(self):
        self.assertTrue(EXAMPLES)
        for path in EXAMPLES:
            with self.subTest(example=os.path.basename(path)):
                with open(path[:-len(".motion")] + ".golden", encoding="utf-8", newline="") as f:
                    golden = f.read()
                motion = contouring.Motion.read(path)
                self.assertEqual(motion.translate(), golden)
                if motion.execute == 0:
                    # The same points given as arrays make the same code.
                    again = contouring.Motion(motion.type, motion.times, motion.refs,
                                              time_unit=motion.time_unit,
                                              ref_unit=motion.ref_unit,
                                              start_point=motion.start_point)
                    self.assertEqual(again.translate(), golden)

    def test_two_rate_rule_is_the_command_lines(self):
        for path in EXAMPLES:
            with self.subTest(example=os.path.basename(path)):
                status, out, _ = run_contour("translate", "--rule", "two-rate", path)
                self.assertEqual(status, 0)
                self.assertEqual(contouring.Motion.read(path).translate(rule="two-rate"), out)


class PointCheckErrors(unittest.TestCase):
    # (times, references, the point at fault), in internal units.
    FAULTS = [
        ([0, 5, 5], [0, 1, 2], 2),
        ([0, 70000], [0, 1], 1),
        ([0, 1, 2], [0, 1, 40000], 2),
        ([0, 10, 9], [0, 1, 2], 2),
        ([0], [0], 0),
    ]

    def test_point_check_faults_are_the_command_lines(self):
        for times, refs, point in self.FAULTS:
            with self.subTest(times=times, refs=refs):
                motion = contouring.Motion("position", times, refs, time_unit="IU",
                                           ref_unit="IU")
                with self.assertRaises(contouring.MotionError) as caught:
                    motion.translate()
                status, _, err = run_contour("translate", "-", stdin=motion.text().encode())
                self.assertEqual(status, 1)
                self.assertEqual(str(caught.exception), cli_message(err, "-"))
                self.assertEqual(caught.exception.point, point)
                self.assertIsInstance(caught.exception, ValueError)
                with self.assertRaises(contouring.MotionError) as again:
                    motion.translate(rule="two-rate")
                self.assertEqual(again.exception.point, point)

    # (times, references, units) refused by the reading, as arrays and as text.
    REFUSED = [
        ([0, 10], [0, 1e12], ("IU", "IU")),
        ([0, 10], [0, float("nan")], ("IU", "IU")),
        ([0, 10], [0, float("inf")], ("IU", "IU")),
        ([0, 10], [0, -float("inf")], ("IU", "IU")),
        ([0, 10], [0, 1], ("hours", "IU")),
        ([0, 10], [0, 1], ("ms", "furlong")),
        ([0, -10], [0, 1], ("ms", "rot")),
    ]

    # Arrays that make no motion as a whole, where the reading of text can only name the entry:
    # (times, references, units, the message that says what is wrong).
    REFUSED_AS_A_WHOLE = [
        ([0, 10, 20], [0, 1], ("IU", "IU"), "times and references differ in length: 3 and 2"),
        ([0], [], ("IU", "IU"), "times and references differ in length: 1 and 0"),
        ([], [], ("IU", "IU"), "times and references are empty: a motion has at least one point"),
        ([1, 10], [0, 1], ("IU", "IU"), "the first time is 1 IU, not 0: a motion starts at time 0"),
        ([0, 10], [5, 1], ("IU", "rot"),
         "the first reference is 5 rot, not 0: the references of a position or speed motion "
         "count from its start"),
    ]

    def test_arrays_that_make_no_motion_say_what_is_wrong(self):
        for times, refs, (time_unit, ref_unit), message in self.REFUSED_AS_A_WHOLE:
            with self.subTest(times=times, refs=refs):
                with self.assertRaises(ValueError) as caught:
                    contouring.Motion("position", times, refs, time_unit=time_unit,
                                      ref_unit=ref_unit)
                self.assertNotIsInstance(caught.exception, contouring.MotionError)
                self.assertEqual(str(caught.exception), message)

    def test_refused_arrays_give_the_readings_message(self):
        for times, refs, (time_unit, ref_unit) in self.REFUSED:
            with self.subTest(times=times, refs=refs, units=(time_unit, ref_unit)):
                text = text_of(0, time_unit, times, "TPOS", ref_unit, refs)
                status, _, err = run_contour("translate", "-", stdin=text.encode())
                self.assertEqual(status, 1, err)
                with self.assertRaises(ValueError) as caught:
                    contouring.Motion("position", times, refs, time_unit=time_unit,
                                      ref_unit=ref_unit)
                self.assertNotIsInstance(caught.exception, contouring.MotionError)
                self.assertEqual(str(caught.exception), cli_message(err, "-"))

    def test_arguments_that_are_not_a_motion(self):
        cases = [
            (dict(type="jerk", times=[0, 1], refs=[0, 1]),
             'type "jerk" is not one of position, speed, torque, voltage'),
            (dict(type=7, times=[0, 1], refs=[0, 1]),
             "type 7 is not one of position, speed, torque, voltage (or 0 to 3)"),
            (dict(type=True, times=[0, 1], refs=[0, 1]),
             "type True is not one of position, speed, torque, voltage (or 0 to 3)"),
            (dict(type=2**70, times=[0, 1], refs=[0, 1]),
             "type 1180591620717411303424 is not one of position, speed, torque, voltage "
             "(or 0 to 3)"),
            (dict(type="position", times=[[0, 1]], refs=[0, 1]),
             "times has 2 dimensions; give a one-dimensional array"),
            (dict(type="position", times=[0, 1], refs=[0, 1], setup="no-such-setup"), None),
            (dict(type="position", times=[0, 1], refs=[0, 1], start_point=2),
             "the start point is 2, not 0 (from the actual reference) or 1 (from the first "
             "point)"),
            (dict(type="position", times=[0, 1], refs=[0, 1], execute=-1),
             "execute is -1, not 0 (at once) or 1 (on the motion's event)"),
            (dict(type="voltage", times=[0, 1], refs=[0, 1], setup="torque-only"),
             "the setup does not offer voltage contouring"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaises(ValueError) as caught:
                    contouring.Motion(**arguments)
                if message is not None:
                    self.assertEqual(str(caught.exception), message)
        with self.assertRaises(ValueError) as caught:
            contouring.Motion("position", [0, 1], [0, 1]).translate(rule="fast")
        self.assertEqual(str(caught.exception), "the segment rule is default or two-rate")

    def test_missing_file_raises_file_not_found_error_as_open_does(self):
        status, _, _ = run_contour("translate", "/nonexistent/m.motion")
        self.assertEqual(status, 2)
        with self.assertRaises(FileNotFoundError) as caught:
            contouring.Motion.read("/nonexistent/m.motion")
        self.assertEqual(str(caught.exception),
                         "[Errno 2] No such file or directory: '/nonexistent/m.motion'")


class CheckAndVerify(unittest.TestCase):
    def test_check_has_the_command_lines_faults_and_warnings(self):
        # Step and slope faults, their messages in the motion's own units included.
        cases = [
            ("steps and slopes in IU", "position", [0, 1, 1, 2.5, 80000], [0, 40000, 2, 3, 4],
             "IU", "IU"),
            ("slope in deg/s", "position", [0, 0.001, 0.002, 100], [0, 7200, 7201, 7202],
             "s", "deg"),
        ]
        for name, type_, times, refs, time_unit, ref_unit in cases:
            with self.subTest(name):
                motion = contouring.Motion(type_, times, refs, time_unit=time_unit,
                                           ref_unit=ref_unit)
                status, out, _ = run_contour("check", "--json", "-",
                                             stdin=motion.text().encode())
                self.assertEqual(status, 1)
                expected = json.loads(out)
                got = motion.check()
                self.assertTrue(got["faults"])
                self.assertEqual(got["faults"], expected["faults"])
                for fault in got["faults"]:
                    self.assertTrue(fault["message"])
                self.assertEqual(got["warnings"], expected["warnings"])
                self.assertEqual(
                    (got["points"], got["time_unit"], got["reference_unit"]),
                    (expected["points"], expected["time_unit"], expected["reference_unit"]))

    def test_verify_is_the_command_lines(self):
        for path in EXAMPLES:
            with self.subTest(example=os.path.basename(path)):
                status, out, _ = run_contour("verify", "--json", path)
                self.assertEqual(status, 0)
                expected = json.loads(out)
                result = contouring.verify(contouring.Motion.read(path))
                self.assertTrue(result.ok)
                for key in ("points", "reached", "missed", "faults", "segments", "duration",
                            "peak_speed", "peak_acceleration"):
                    self.assertEqual(getattr(result, key), expected[key], key)

    def test_a_changed_increment_is_missed(self):
        motion = contouring.Motion("position", [0, 10, 20], [0, 1000, 0], time_unit="IU",
                                   ref_unit="IU")
        code = motion.translate().replace("SEG 10U, 100.00000;", "SEG 10U, 100.50000;", 1)
        result = contouring.verify(motion, code)
        self.assertFalse(result.ok)
        self.assertEqual(result.reached, 1)
        self.assertEqual([m["point"] for m in result.missed], [1, 2])
        self.assertEqual((result.missed[0]["want"], result.missed[0]["got"]), (1000.0, 1005.0))

    def test_replay_gives_the_breakpoints_in_the_motions_units(self):
        # 2000 counts a turn: 90 deg is 500 counts, 50 a unit of 1 ms each way.
        motion = contouring.Motion("position", [0, 0.01, 0.02], [0, 90, 0], time_unit="s",
                                   ref_unit="deg")
        times, refs = contouring.replay(motion.translate(), motion)
        self.assertEqual(times.dtype, np.float64)
        np.testing.assert_allclose(times, [0, 0.01, 0.02], rtol=0, atol=1e-12)
        np.testing.assert_allclose(refs, [0, 90, 0], rtol=0, atol=1e-9)

    def test_refused_code_names_its_line(self):
        motion = contouring.Motion("position", [0, 10], [0, 1000], time_unit="IU",
                                   ref_unit="IU")
        code = motion.translate().replace("SEG 10U", "SEG 70000U", 1)
        for call in (lambda: contouring.verify(motion, code),
                     lambda: contouring.replay(code, motion)):
            with self.assertRaises(ValueError) as caught:
                call()
            self.assertTrue(str(caught.exception).startswith("line 3: "), str(caught.exception))

    def test_verify_without_code_of_a_failing_motion(self):
        motion = contouring.Motion("position", [0, 5, 5], [0, 1, 2], time_unit="IU",
                                   ref_unit="IU")
        with self.assertRaises(contouring.MotionError) as caught:
            contouring.verify(motion)
        self.assertEqual(caught.exception.point, 2)


class CsvAndSimplify(unittest.TestCase):
    CSV = os.path.join(SOURCE, "examples", "move-360deg.csv")

    def imported(self):
        return contouring.Motion.from_csv(self.CSV, "position", time_unit="s", ref_unit="deg")

    def test_the_worked_example_imports_as_the_command_line_does(self):
        status, out, _ = run_contour("import", "--type", "position", "--time-unit", "s",
                                     "--ref-unit", "deg", self.CSV)
        self.assertEqual(status, 0)
        motion = self.imported()
        self.assertEqual(motion.text(), out)
        self.assertEqual(len(motion), 501)
        self.assertTrue(contouring.verify(motion).ok)

    def test_refused_lines_name_the_file_and_the_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bad.csv")
            with open(path, "w", encoding="ascii") as f:
                f.write("t;x\n0;0\n0,001;x\n0,0005;2\n")
            status, _, err = run_contour("import", "--type", "position", path)
            self.assertEqual(status, 1)
            # The refusals of lines; the command line ends with "nothing written".
            wanted = [line[len("contour: "):] for line in err.splitlines()
                      if re.match("contour: " + re.escape(path) + r":\d", line)]
            self.assertEqual(len(wanted), 2, err)
            with self.assertRaises(ValueError) as caught:
                contouring.Motion.from_csv(path, "position")
            self.assertEqual(str(caught.exception).splitlines(), wanted)
        cases = [(dict(columns=(2, 2)), "columns (2, 2) are not two different column numbers "
                                        "from 1 to 64"),
                 (dict(columns=(1, 65)), "columns (1, 65) are not two different column numbers "
                                         "from 1 to 64"),
                 (dict(delimiter="|"), 'delimiter "|" is not one of , ; tab space auto'),
                 (dict(delimiter=",", decimal_comma=True),
                  "decimal_comma cannot go with the delimiter ','")]
        for options, message in cases:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    contouring.Motion.from_csv(self.CSV, "position", **options)
                self.assertEqual(str(caught.exception), message)

    def test_simplify_keeps_what_the_command_line_keeps(self):
        motion = self.imported()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "move.motion")
            motion.write(path)
            for arguments, options in ((["--tolerance", "0.5"], dict(tolerance=0.5)),
                                       (["--tolerance", "0"], dict(tolerance=0)),
                                       (["--max-points", "20"], dict(max_points=20)),
                                       (["--tolerance", "0.5", "--rule", "two-rate"],
                                        dict(tolerance=0.5, rule="two-rate"))):
                with self.subTest(options=options):
                    status, out, _ = run_contour("simplify", *arguments, path)
                    self.assertEqual(status, 0)
                    fewer = motion.simplify(**options)
                    self.assertEqual(fewer.text(), out)
                    self.assertTrue(contouring.verify(fewer).ok)
        self.assertEqual(len(motion), 501)

    def test_simplify_refusals(self):
        failing = contouring.Motion("position", [0, 5, 5], [0, 1, 2], time_unit="IU",
                                    ref_unit="IU")
        with self.assertRaises(contouring.MotionError) as caught:
            failing.simplify(tolerance=1)
        self.assertEqual(caught.exception.point, 2)
        motion = self.imported()
        cases = [(dict(), "give tolerance (0 or more) or max_points (2 or more)"),
                 (dict(tolerance=1, max_points=3),
                  "give tolerance (0 or more) or max_points (2 or more)"),
                 (dict(max_points=1),
                  "a motion keeps at least its first and last points; give 2 or more"),
                 (dict(tolerance=float("nan")), "the tolerance is not a finite number"),
                 (dict(tolerance=-1), "the tolerance is not 0 or more"),
                 (dict(tolerance=1, rule="x"), "the segment rule is default or two-rate")]
        for options, message in cases:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    motion.simplify(**options)
                self.assertEqual(str(caught.exception), message)


class CompressAndFree(unittest.TestCase):
    """compress, verify within a tolerance and simplify(free=True), as the command line does
    them."""
    CSV = os.path.join(SOURCE, "examples", "move-360deg.csv")

    def setUp(self):
        self.motion = contouring.Motion.from_csv(self.CSV, "position", time_unit="s",
                                                 ref_unit="deg")
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "move.motion")
        self.motion.write(self.path)

    def tearDown(self):
        self.folder.cleanup()

    def test_compress_writes_what_the_command_line_writes(self):
        for arguments, options in ((["--tolerance", "0.18"], dict(tolerance=0.18)),
                                   (["--max-lines", "16"], dict(max_lines=16))):
            with self.subTest(options=options):
                code_path = os.path.join(self.folder.name, "move.code")
                status, out, _ = run_contour("compress", "--json", *arguments, "-o", code_path,
                                             self.path)
                self.assertEqual(status, 0)
                code, report = contouring.compress(self.motion, **options)
                with open(code_path, encoding="ascii", newline="") as f:
                    self.assertEqual(code, f.read())
                wanted = json.loads(out)
                del wanted["motion"]
                self.assertEqual(report, wanted)
                # Within its tolerance by the replay of verify, the last point exactly.
                within = contouring.verify(self.motion, code, tolerance=report["tolerance"])
                self.assertTrue(within.ok)
                self.assertEqual(within.reached, 501)
                self.assertFalse(contouring.verify(self.motion, code).ok)

    def test_verify_within_a_tolerance_names_the_deviation(self):
        code, _ = contouring.compress(self.motion, tolerance=0.36)
        tight = contouring.verify(self.motion, code, tolerance=0.18)
        self.assertFalse(tight.ok)
        self.assertEqual(tight.tolerance, 0.18)
        miss = tight.missed[0]
        self.assertAlmostEqual(miss["deviation"], miss["got"] - miss["want"])
        self.assertGreater(abs(miss["deviation"]), 0.18)
        self.assertEqual(miss["deviation_fixed"], miss["got_fixed"] - miss["want_fixed"])

    def test_free_points_are_the_command_lines(self):
        status, out, _ = run_contour("simplify", "--free", "--tolerance", "0.18", self.path)
        self.assertEqual(status, 0)
        placed = self.motion.simplify(tolerance=0.18, free=True)
        self.assertEqual(placed.text(), out)
        self.assertLess(len(placed), len(self.motion.simplify(tolerance=0.18)))
        self.assertTrue(contouring.verify(self.motion, placed.translate(), tolerance=0.18).ok)

    def test_refusals(self):
        failing = contouring.Motion("position", [0, 5, 5], [0, 1, 2], time_unit="IU",
                                    ref_unit="IU")
        with self.assertRaises(contouring.MotionError) as caught:
            contouring.compress(failing, tolerance=1)
        self.assertEqual(caught.exception.point, 2)
        cases = [(dict(), "give tolerance (0 or more) or max_lines (1 or more)"),
                 (dict(tolerance=1, max_lines=3),
                  "give tolerance (0 or more) or max_lines (1 or more)"),
                 (dict(max_lines=0), "a motion needs at least one SEG line; give 1 or more"),
                 (dict(tolerance=float("nan")), "the tolerance is not a finite number"),
                 (dict(tolerance=-1), "the tolerance is not 0 or more")]
        for options, message in cases:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    contouring.compress(self.motion, **options)
                self.assertEqual(str(caught.exception), message)
        with self.assertRaises(ValueError) as caught:
            contouring.verify(self.motion, tolerance=-0.5)
        self.assertEqual(str(caught.exception),
                         "the tolerance is not a finite number of 0 or more")


class Repair(unittest.TestCase):
    def repaired_by_contour(self, motion):
        """Returns the exit status, the text written and the messages of contour repair."""
        status, out, err = run_contour("repair", "-o", "-", "-", stdin=motion.text().encode())
        return status, out, cli_message(err, "-")

    def test_repair_writes_what_the_command_line_writes(self):
        cases = [
            ("a long step and two points in one unit", "position",
             [0, 10, 10.5, 200010], [0, 5, 6, -3000], "IU", "IU", 1),
            ("a long speed step in physical units", "speed", [0, 1, 300], [0, 10, -20],
             "s", "rpm", 0),
            ("nothing to repair", "torque", [0, 5, 9], [0, 1, 2], "IU", "IU", 0),
            ("a long step on an event", "position", [0, 140000], [0, 7], "IU", "IU", 0),
        ]
        for name, type_, times, refs, time_unit, ref_unit, start in cases:
            with self.subTest(name):
                motion = contouring.Motion(type_, times, refs, time_unit=time_unit,
                                           ref_unit=ref_unit, start_point=start,
                                           execute=1 if "event" in name else 0,
                                           event={"type": "input", "input": 2, "level": 0}
                                           if "event" in name else None)
                before = motion.text()
                status, out, _ = self.repaired_by_contour(motion)
                self.assertEqual(status, 0)
                repaired = motion.repair()
                self.assertEqual(repaired.text(), out)
                self.assertEqual(motion.text(), before)
                self.assertEqual(repaired.translate(),
                                 run_contour("translate", "-", stdin=out.encode())[1])
                self.assertTrue(contouring.verify(repaired).ok)

    def test_what_cannot_be_repaired_raises_the_command_lines_message(self):
        cases = [
            ("a slope too sharp", [0, 1, 70001], [0, 40000, 0], 1),
            ("a time going backward", [0, 10, 5], [0, 1, 2], 2),
            ("fewer than 2 points left", [0, 0.25, 0.5], [0, 1, 2], 2),
        ]
        for name, times, refs, point in cases:
            with self.subTest(name):
                motion = contouring.Motion("position", times, refs, time_unit="IU",
                                           ref_unit="IU")
                before = motion.text()
                status, out, message = self.repaired_by_contour(motion)
                self.assertEqual((status, out), (1, ""))
                lines = message.splitlines()
                self.assertEqual(lines[-1], "nothing written")
                with self.assertRaises(contouring.MotionError) as caught:
                    motion.repair()
                self.assertEqual(str(caught.exception), "\n".join(lines[:-1]))
                self.assertEqual(caught.exception.point, point)
                self.assertEqual(motion.text(), before)


class Event(unittest.TestCase):
    def test_execute_on_an_event_from_arrays_is_the_text_read(self):
        entries = {
            None: "EventType=0\r\nEventDelay=1000\r\n",
            "delay": "EventType=0\r\nEventDelay=250\r\n",
            "input": "EventType=1\r\nEventInput=3\r\nEventLevel=0\r\n",
            "position": "EventType=2\r\nEventPosition=-4000\r\nEventDirection=1\r\n",
        }
        settings = {
            None: None,
            "delay": {"type": "delay", "delay": 250},
            "input": {"type": 1, "input": 3, "level": 0},
            "position": {"type": "position", "position": -4000, "direction": 1},
        }
        for kind, event_text in entries.items():
            with self.subTest(event=kind):
                text = ("Type=0\r\nStartPoint=0\r\nATIME[ms]=0 100 250\r\n"
                        "TPOS[rot]=0 2.5 0\r\nExecute=1\r\n" + event_text)
                motion = contouring.Motion("position", [0, 100, 250], [0, 2.5, 0],
                                           time_unit="ms", ref_unit="rot", execute=1,
                                           event=settings[kind])
                self.assertEqual(motion.text(), text)
                status, code, _ = run_contour("translate", "-", stdin=text.encode())
                self.assertEqual(status, 0)
                self.assertEqual(motion.translate(), code)
                self.assertEqual(contouring.Motion.from_text(text).translate(), code)

    def test_event_on_a_csv_import(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "m.csv")
            with open(path, "w") as f:
                f.write("0,0\n1,10\n2,0\n")
            motion = contouring.Motion.from_csv(path, "position", time_unit="IU",
                                                ref_unit="IU", execute=1,
                                                event={"type": "input", "input": 7, "level": 1})
        self.assertTrue(motion.text().endswith(
            "Execute=1\r\nEventType=1\r\nEventInput=7\r\nEventLevel=1\r\n"))

    def test_refused_event_settings(self):
        reading = {}
        for entries in ["EventType=1\r\nEventInput=16\r\nEventLevel=0\r\n",
                        "EventType=1\r\nEventLevel=0\r\n"]:
            text = ("Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 5\r\n"
                    "Execute=1\r\n" + entries)
            with self.assertRaises(ValueError) as caught:
                contouring.Motion.from_text(text)
            reading[entries] = str(caught.exception)
        cases = [
            ({"type": "input", "input": 16, "level": 0},
             reading["EventType=1\r\nEventInput=16\r\nEventLevel=0\r\n"], 1),
            ({"type": "input", "level": 0}, reading["EventType=1\r\nEventLevel=0\r\n"], 1),
            ({"type": "sometime"}, 'event type "sometime" is not delay, input or position', 1),
            ({"colour": 1}, 'event setting "colour" is not one of type, delay, input, level, '
             "position, direction", 1),
            ({"type": 0, "delay": True}, "event setting delay is not a whole number", 1),
            ({"type": 0, "delay": 2.5}, "event setting delay is not a whole number", 1),
            ({"type": 0, "delay": 2**70},
             "event setting delay is beyond the range of whole numbers", 1),
            ({"type": 0, "delay": 5}, "an event is given only with execute=1", 0),
        ]
        for event, message, execute in cases:
            with self.subTest(event=event):
                with self.assertRaises(ValueError) as caught:
                    contouring.Motion("position", [0, 10], [0, 5], time_unit="IU",
                                      ref_unit="IU", execute=execute, event=event)
                self.assertEqual(str(caught.exception), message)


def printed_on_the_page(source):
    """Returns what the page says each print() of its examples prints, in order: the comment
    after the call, or the comment lines below a call that has none, at the call's indent, one
    for each line printed."""
    lines = source.splitlines()
    said = []
    for i, line in enumerate(lines):
        if not re.match(r"\s*print\(", line):
            continue
        comment = re.search(r"\)\s+#(.*)$", line)
        if comment is not None:
            said.append(comment.group(1).strip())
            continue
        indent = re.match(r"\s*", line).group(0)
        below = []
        for following in lines[i + 1:]:
            match = re.match(re.escape(indent) + r"#(.*)$", following)
            if match is None:
                break
            below.append(match.group(1).strip())
        said.append("\n".join(below) if below else None)
    return said


class DocsExample(unittest.TestCase):
    def test_the_worked_example_of_the_python_page_runs_and_prints_what_it_says(self):
        with open(os.path.join(SOURCE, "docs", "python.md"), encoding="utf-8") as f:
            page = f.read()
        blocks = re.findall(r"```python\n(.*?)```", page, re.S)
        self.assertTrue(blocks)
        source = "\n".join(blocks)
        printed = []
        namespace = {"print": lambda *values: printed.append(" ".join(map(str, values)))}
        with tempfile.TemporaryDirectory() as folder:
            here = os.getcwd()
            os.chdir(folder)
            try:
                exec(compile(source, "docs/python.md", "exec"), namespace)
                self.assertEqual(contouring.Motion.read("move-fewer.motion").text(),
                                 namespace["fewer"].text())
            finally:
                os.chdir(here)
        self.assertTrue(namespace["result"].ok)
        self.assertEqual(len(namespace["fewer"]), 18)
        # Every figure the page shows is what its example prints, word for word.
        said = printed_on_the_page(source)
        self.assertNotIn(None, said, "a print() on the page says nothing of what it prints")
        self.assertEqual([p.strip() for p in printed], said)


class LongMotion(unittest.TestCase):
    def test_a_million_points(self):
        count = 1_000_000
        times = np.arange(count, dtype=np.float64)
        refs = np.round(1000.0 * np.sin(times / 5000.0))
        motion = contouring.Motion("position", times, refs, time_unit="IU", ref_unit="IU")
        self.assertEqual(len(motion), count)
        np.testing.assert_array_equal(motion.times, times)
        code = motion.translate()
        self.assertEqual(code.count("SEG ") - 1, count - 1)
        result = contouring.verify(motion, code)
        self.assertTrue(result.ok)
        self.assertEqual(result.reached, count)
        replay_times, replay_refs = contouring.replay(code, motion)
        self.assertEqual(len(replay_times), count)
        np.testing.assert_array_equal(replay_refs, refs)
        refs[500_000] += 70000
        with self.assertRaises(contouring.MotionError) as caught:
            contouring.Motion("position", times, refs, time_unit="IU", ref_unit="IU").translate()
        self.assertEqual(caught.exception.point, 500_000)


class HostileInputs(unittest.TestCase):
    def test_fuzz_corpora_raise_or_pass(self):
        paths = sorted(glob.glob(os.path.join(SOURCE, "fuzz", "corpus", "*", "*")))
        self.assertTrue(paths)
        for path in paths:
            with open(path, "rb") as f:
                data = f.read()
            with self.subTest(path=os.path.relpath(path, SOURCE)):
                try:
                    motion = contouring.Motion.from_text(data)
                except ValueError:
                    continue
                motion.check()
                try:
                    contouring.verify(motion)
                except contouring.MotionError:
                    pass
                with self.assertRaises(ValueError):
                    contouring.replay(data.decode("latin-1") + "\nnot code", motion)

    def test_bytes_that_are_not_utf8_reach_the_message(self):
        # A file's bad byte is quoted in the message as an escape, never left out.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bad.motion")
            with open(path, "wb") as f:
                f.write(b"Type=0\r\nStartPoint=0\r\nATIME[ms]=0 1\xff\r\nTPOS[rot]=0 1\r\n"
                        b"Execute=0\r\n")
            with self.assertRaises(ValueError) as caught:
                contouring.Motion.read(path)
            self.assertEqual(str(caught.exception),
                             'Entry "ATIME", value 1: "1\\xff" is not a number.')
            csv = os.path.join(folder, "bad.csv")
            with open(csv, "wb") as f:
                f.write(b"0,0\n1,\xfe2\n")
            with self.assertRaises(ValueError) as caught:
                contouring.Motion.from_csv(csv, "position")
            self.assertEqual(str(caught.exception),
                             csv + ':2: the reference "\\xfe2" in column 2 is not a number')

    def test_pickling_raises_under_every_protocol(self):
        # Protocols 0 and 1 once ended the interpreter; each runs in a child of its own, so that
        # an abort fails the test instead of ending the run.
        script = (
            "import pickle, contouring\n"
            "m = contouring.Motion('position', [0, 10], [0, 1], time_unit='IU', ref_unit='IU')\n"
            "for item in (m, contouring.verify(m)):\n"
            "    try:\n"
            "        pickle.loads(pickle.dumps(item, {protocol}))\n"
            "        print('pickled')\n"
            "    except TypeError as error:\n"
            "        print(type(error).__name__)\n")
        for protocol in range(pickle_protocols()):
            with self.subTest(protocol=protocol):
                done = subprocess.run([sys.executable, "-c", script.format(protocol=protocol)],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                self.assertEqual(len(done.stdout.split()), 2, done.stdout)

    def test_import_corpora_raise_or_import(self):
        paths = sorted(glob.glob(os.path.join(SOURCE, "fuzz", "corpus", "import_*", "*")))
        self.assertTrue(paths)
        for path in paths:
            with self.subTest(path=os.path.relpath(path, SOURCE)):
                for options in (dict(), dict(skip_bad=True, relative=True)):
                    try:
                        motion = contouring.Motion.from_csv(path, "position", **options)
                    except ValueError:
                        continue
                    motion.check()
                    self.assertEqual(contouring.Motion.from_text(motion.text()).text(),
                                     motion.text())
