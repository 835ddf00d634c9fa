"""Tests of contouring.decode and contouring.compare: the same motions and reports as contour
decode and contour compare give, and their refusals."""

import glob
import json
import os
import subprocess
import tempfile
import unittest

import numpy as np

import contouring

SOURCE = os.environ["CONTOUR_SOURCE"]
CONTOUR = os.environ["CONTOUR"]
EXAMPLES = sorted(glob.glob(os.path.join(SOURCE, "examples", "*.motion")))
TRIANGLE = os.path.join(SOURCE, "examples", "position-triangle.motion")


def run_contour(*args, stdin=None):
    """Runs the host program and returns its exit status, standard output and standard error."""
    done = subprocess.run([CONTOUR, *args], input=stdin, capture_output=True)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def triangle_command(t):
    """The position triangle's command, 1000 IU up in 10 units and down again by unit 25."""
    t = np.asarray(t, dtype=float)
    up = np.clip(t, 0, 10) * 100
    down = np.clip(t - 10, 0, 15) * 1000 / 15
    return up - down


class Decode(unittest.TestCase):
    def test_every_example_decodes_as_the_command_line_decodes(self):
        for path in EXAMPLES:
            for rule in ("default", "two-rate"):
                with self.subTest(example=os.path.basename(path), rule=rule):
                    code = contouring.Motion.read(path).translate(rule)
                    motion = contouring.decode(code, rule=rule)
                    status, text, _ = run_contour("decode", "--rule", rule, "-", stdin=code.encode())
                    self.assertEqual(status, 0)
                    self.assertEqual(motion.text(), text)
                    self.assertEqual(motion.translate(rule), code)

    def test_refusal_names_the_line(self):
        code = "MODE PC;\nSEG 10U, 1.0;\nUPD;\nSEG 1U, 0.5;\nSEG 0, 0.0;\n"
        with self.assertRaises(ValueError) as caught:
            contouring.decode(code)
        self.assertEqual(str(caught.exception),
                         "line 4: the point at the end of this line would have the reference 10.5 "
                         "IU, between two whole counts of TPOS")

    def test_a_setup_without_the_type_refuses_its_code(self):
        code = contouring.Motion.read(os.path.join(SOURCE, "examples", "torque-profile.motion")).translate()
        with self.assertRaises(ValueError) as caught:
            contouring.decode(code, setup="speed-voltage")
        self.assertEqual(str(caught.exception), "line 1: the setup does not offer torque contouring")


class Compare(unittest.TestCase):
    def setUp(self):
        rng = np.random.default_rng(3)
        self.times = np.arange(0, 40, 0.25)
        self.values = triangle_command(self.times - 4) + rng.normal(0, 0.3, self.times.size)

    def test_the_report_is_the_command_lines(self):
        motion = contouring.Motion.read(TRIANGLE)
        report = contouring.compare(motion, self.times, self.values, time_unit="IU", ref_unit="IU")
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, "trace.csv")
            with open(trace, "w") as file:
                file.write("time,value\n")
                for t, v in zip(self.times, self.values):
                    file.write(f"{t!r},{v!r}\n")
            status, out, _ = run_contour("compare", "--json", "--time-unit", "IU", "--ref-unit",
                                         "IU", TRIANGLE, trace)
        self.assertEqual(status, 0)
        self.assertEqual(report, json.loads(out))
        self.assertEqual(report["lag_units"], 4)
        self.assertEqual(report["samples"], self.times.size)

    def test_a_given_lag_and_the_lag_of_none(self):
        motion = contouring.Motion.read(TRIANGLE)
        at_four = contouring.compare(motion, self.times, triangle_command(self.times - 4), 4,
                                     time_unit="IU", ref_unit="IU")
        # The replay's 16.16 steps lie within 1e-4 IU of the ideal line down.
        self.assertLess(at_four["max_error"]["value"], 1e-4)
        at_zero = contouring.compare(motion, self.times, self.values, 0, time_unit="IU",
                                     ref_unit="IU")
        self.assertEqual(at_zero["max_error"], at_zero["max_error_raw"])

    def test_refusals(self):
        motion = contouring.Motion.read(TRIANGLE)
        cases = [
            (dict(lag="soon"), 'lag is not "auto" or a whole number of time units'),
            (dict(lag=True), 'lag is not "auto" or a whole number of time units'),
            (dict(time_unit="min"), 'the time unit "min" is not one of IU, ms, s'),
            (dict(times=[0, 2, 1], values=[0, 0, 0]), "sample 2: the time 1 ms goes back from sample 1"),
            (dict(times=[0, 1], values=[0, float("nan")]), "sample 1: the value nan is not finite"),
            (dict(code="MODE PC;\nSEG 1U, x;\n"), 'line 2: the SEG increment "x" is not a number'),
        ]
        for change, message in cases:
            arguments = dict(times=[0, 1, 2], values=[0, 0, 0])
            arguments.update(change)
            times = arguments.pop("times")
            values = arguments.pop("values")
            with self.subTest(change=change):
                with self.assertRaises(ValueError) as caught:
                    contouring.compare(motion, times, values, **arguments)
                self.assertEqual(str(caught.exception), message)


if __name__ == "__main__":
    unittest.main()
