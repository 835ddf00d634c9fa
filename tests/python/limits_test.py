"""Tests of the limits in the Python module: Motion.check and verify judge speed, acceleration
and jerk limits as contour check and contour verify do, and refuse a limit that cannot be read;
contouring.move writes the moves of contour move and refuses what it refuses; Motion.simplify
with free=True holds limits as contour simplify --free does."""

import json
import os
import subprocess
import unittest

import contouring

SOURCE = os.environ["CONTOUR_SOURCE"]
CONTOUR = os.environ["CONTOUR"]
TRIANGLE = os.path.join(SOURCE, "examples", "position-triangle.motion")
SPEED = os.path.join(SOURCE, "examples", "speed-profile.motion")

# The command line's options of the limits, by the names Python gives them.
OPTIONS = {"max_speed": "--max-speed", "max_accel": "--max-accel", "max_jerk": "--max-jerk"}


def run_contour(*args):
    """Runs the host program and returns its exit status, standard output and standard error."""
    done = subprocess.run([CONTOUR, *args], capture_output=True)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def options(limits):
    """The command line's arguments for limits given as Python's keywords."""
    return [item for name, value in limits.items() for item in (OPTIONS[name], str(value))]


def plain(faults):
    """Limit faults as the dicts that the command line's JSON lists."""
    return [fault._asdict() for fault in faults]


# A motion and limits, some over and some not, with and without units.
CASES = [
    ("triangle over each limit", TRIANGLE,
     {"max_speed": 90000, "max_accel": "15000000IU/s2", "max_jerk": "4IU/ms3"}),
    ("triangle within its limits", TRIANGLE, {"max_speed": "100IU/ms", "max_accel": "20IU/ms2"}),
    ("speed reference one derivative down", SPEED, {"max_speed": 500, "max_accel": "50rot/s/s"}),
]


class Limits(unittest.TestCase):
    def test_check_and_verify_give_the_command_lines_faults(self):
        for name, path, limits in CASES:
            with self.subTest(name):
                motion = contouring.Motion.read(path)
                status, out, _ = run_contour("check", "--json", *options(limits), path)
                self.assertEqual(status, 1 if json.loads(out)["limit_faults"] else 0)
                got = motion.check(**limits)["limit_faults"]
                self.assertTrue(all(isinstance(f, contouring.LimitFault) for f in got))
                self.assertEqual(plain(got), json.loads(out)["limit_faults"])
                status, out, _ = run_contour("verify", "--json", *options(limits), path)
                result = contouring.verify(motion, **limits)
                self.assertEqual(plain(result.limit_faults), json.loads(out)["limit_faults"])

    def test_the_first_fault_is_named_by_its_fields(self):
        fault = contouring.Motion.read(TRIANGLE).check(max_accel=15000000)["limit_faults"][0]
        self.assertEqual(fault, ("acceleration", 0, 0.0, 20000000.0, 15000000.0))
        self.assertEqual((fault.kind, fault.point, fault.value), ("acceleration", 0, 20000000.0))

    def test_a_number_is_in_the_reference_unit_per_second(self):
        # 2000 counts a turn: 2000 rot/s^2 is 720000 deg/s^2.
        motion = contouring.Motion("position", [0, 0.01, 0.02], [0, 90, 0], time_unit="s",
                                   ref_unit="deg")
        self.assertEqual(motion.check(max_accel=720000), motion.check(max_accel="2000rot/s2"))
        self.assertEqual([f.point for f in motion.check(max_accel=720000)["limit_faults"]],
                         [0, 1, 2])
        self.assertEqual(motion.check(max_accel=1800000)["limit_faults"], [])

    def test_without_limits_nothing_is_judged(self):
        motion = contouring.Motion.read(TRIANGLE)
        self.assertNotIn("limit_faults", motion.check())
        self.assertEqual(contouring.verify(motion).limit_faults, [])

    def test_points_that_fail_the_point_check_are_not_judged(self):
        # As contour check: the limits are judged as the code would reach the points.
        motion = contouring.Motion("position", [0, 5, 5], [0, 1, 2], time_unit="IU",
                                   ref_unit="IU")
        report = motion.check(max_speed=1)
        self.assertTrue(report["faults"])
        self.assertNotIn("limit_faults", report)

    def test_a_limit_that_cannot_be_read_is_refused_by_name(self):
        motion = contouring.Motion.read(TRIANGLE)
        cases = [
            ("max_speed", -1, "max_speed: -1 is not a finite number of 0 or more"),
            ("max_accel", float("inf"), "max_accel: inf is not a finite number of 0 or more"),
            ("max_jerk", True, "max_jerk is not a number or a str with a unit"),
            ("max_speed", [5], "max_speed is not a number or a str with a unit"),
            ("max_accel", "5rot/s",
             'max_accel: "5rot/s": the unit "rot/s" is of order 1, the limit of order 2; give '
             'the reference\'s unit (IU, rot, deg, rad), "/" and a unit of time (IU, ms, s) to '
             'the power 2, or a unit of speed (IU, rpm, rot/s, rad/s) and a unit of time to the '
             'power 1, such as IU/s2'),
        ]
        for name, value, message in cases:
            with self.subTest(name=name, value=value):
                for call in (lambda: motion.check(**{name: value}),
                             lambda: contouring.verify(motion, **{name: value})):
                    with self.assertRaises(ValueError) as raised:
                        call()
                    self.assertEqual(str(raised.exception), message)


class Move(unittest.TestCase):
    # Requests as Python's keywords, and the same on the command line.
    REQUESTS = [
        ("a turn with a jerk limit", 360,
         {"ref_unit": "deg", "max_speed": "3000rpm", "max_accel": "500rot/s2",
          "max_jerk": "50000rot/s3"},
         ["--ref-unit", "deg", "--max-speed", "3000rpm", "--max-accel", "500rot/s2",
          "--max-jerk", "50000rot/s3"]),
        ("backward in turns, limits as numbers", -2.5,
         {"max_speed": 10, "max_accel": 200, "tolerance": 0.01},
         ["--max-speed", "10", "--max-accel", "200", "--tolerance", "0.01"]),
        ("a speed ramp", 3000,
         {"type": "speed", "max_speed": "3000rpm", "max_accel": "10000rpm/s",
          "max_jerk": "200000rpm/s2"},
         ["--type", "speed", "--max-speed", "3000rpm", "--max-accel", "10000rpm/s",
          "--max-jerk", "200000rpm/s2"]),
    ]

    def test_the_command_lines_moves_that_hold_their_limits(self):
        for name, distance, keywords, arguments in self.REQUESTS:
            with self.subTest(name):
                moved = contouring.move(distance, **keywords)
                status, out, _ = run_contour("move", "--distance", str(distance), *arguments)
                self.assertEqual(status, 0)
                self.assertEqual(moved.text(), out)
                self.assertEqual(moved.refs[-1], distance)
                limits = {key: value for key, value in keywords.items()
                          if key.startswith("max_")}
                self.assertEqual(moved.check(**limits)["limit_faults"], [])
                self.assertTrue(contouring.verify(moved).ok)

    def test_a_refusal_names_the_argument(self):
        cases = [
            (1, {"max_speed": 10, "max_accel": 0}, "max_accel: the limit is 0; a move needs a "
             "limit above 0"),
            (1, {"max_speed": 10, "max_accel": 200, "ref_unit": "deg"},
             "distance: 1 deg is 5.555555556 IU, between two whole counts of TPOS: 0.9 deg and "
             "1.08 deg"),
            (1, {"max_speed": 10, "max_accel": 200, "tolerance": -1},
             "tolerance: -1 is not a number of 0 or more"),
            (1, {"max_speed": 10, "max_accel": 200, "type": "torque"},
             "type: a move is of type position or speed"),
            (600, {"max_speed": "500rpm", "max_accel": "3000rpm/s", "type": "speed"},
             "distance: the speed 600 rpm that the ramp reaches is over the limit 500 rpm"),
            (1000, {"max_speed": 100000, "max_accel": 1000000, "ref_unit": "IU", "tolerance": 0},
             "tolerance: no motion on the grid within 0 IU of the time-optimal profile holds "
             "every limit in at most 69 units (1.02 x the optimum 63.25 units + 5): whole counts "
             "leave the limits too little room; a larger tolerance gives them more"),
        ]
        for distance, keywords, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(ValueError) as raised:
                    contouring.move(distance, **keywords)
                self.assertEqual(str(raised.exception), message)
        with self.assertRaises(TypeError):
            contouring.move(1, max_speed=10)


if __name__ == "__main__":
    unittest.main()


class SimplifyWithinLimits(unittest.TestCase):
    """Motion.simplify(free=True) with limits places the points that contour simplify --free
    places with the same limits, and refuses what it refuses, in its words."""
    CSV = os.path.join(SOURCE, "examples", "move-360deg.csv")

    def setUp(self):
        self.motion = contouring.Motion.from_csv(self.CSV, "position", time_unit="s",
                                                 ref_unit="deg")

    def simplified_by_contour(self, *arguments):
        """Returns the exit status, the motion written and the messages of contour simplify."""
        done = subprocess.run([CONTOUR, "simplify", "--free", *arguments, "-o", "-", "-"],
                              input=self.motion.text().encode(), capture_output=True)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def test_the_points_are_the_command_lines_and_hold_the_limits(self):
        cases = [(0.36, {"max_accel": "7500deg/s2"}),
                 (2, {"max_accel": 10659, "max_jerk": "2000rot/s3"}),
                 (0.18, {"max_speed": "200rpm", "max_accel": 8000})]
        for tolerance, limits in cases:
            with self.subTest(tolerance=tolerance, limits=limits):
                placed = self.motion.simplify(tolerance=tolerance, free=True, **limits)
                status, out, _ = self.simplified_by_contour("--tolerance", str(tolerance),
                                                            *options(limits))
                self.assertEqual(status, 0)
                self.assertEqual(placed.text(), out)
                self.assertEqual(placed.check(**limits)["limit_faults"], [])
                self.assertNotEqual(self.motion.check(**limits)["limit_faults"], [])
                self.assertTrue(contouring.verify(self.motion, placed.translate(),
                                                  tolerance=tolerance).ok)

    def test_refusals_are_the_command_lines(self):
        # Limits that no points within the tolerance hold: the command line's words.
        with self.assertRaises(ValueError) as raised:
            self.motion.simplify(tolerance=0.36, free=True, max_accel="100deg/s2")
        status, _, err = self.simplified_by_contour("--tolerance", "0.36", "--max-accel",
                                                    "100deg/s2")
        self.assertEqual(status, 1)
        self.assertEqual(err, "contour: -: " + str(raised.exception) + "\n")
        # A limit that cannot be read, named by its keyword where the command line names its
        # option.
        with self.assertRaises(ValueError) as raised:
            self.motion.simplify(tolerance=0.36, free=True, max_jerk="5rot/s")
        status, _, err = self.simplified_by_contour("--tolerance", "0.36", "--max-jerk", "5rot/s")
        self.assertEqual(status, 2)
        self.assertEqual(err.replace("contour: --max-jerk: ", "max_jerk: "),
                         str(raised.exception) + "\n")
        cases = [(dict(tolerance=0.36, max_accel=8000),
                  "the limits are held only by points placed freely within a tolerance"),
                 (dict(max_points=20, free=True, max_accel=8000),
                  "the limits are held only by points placed freely within a tolerance"),
                 (dict(tolerance=0.36, free=True, rule="two-rate", max_accel=8000),
                  "the limits are held on the code of the default segment rule only")]
        for keywords, message in cases:
            with self.subTest(keywords=keywords):
                with self.assertRaises(ValueError) as raised:
                    self.motion.simplify(**keywords)
                self.assertEqual(str(raised.exception), message)
