"""Tests of the Python module's habits, the ones Python users expect of any module: its version,
paths as str or os.PathLike, OSErrors as open() raises them, motions that pickle, copy and
compare, TypeError for values that are not numbers, NumPy arrays for lists of numbers, pictures
in a notebook, and the interpreter's lock released in every long call."""

import copy
import os
import pathlib
import pickle
import subprocess
import tempfile
import threading
import time
import unittest

import numpy as np

import contouring

SOURCE = os.environ["CONTOUR_SOURCE"]
CONTOUR = os.environ["CONTOUR"]
EXAMPLE = os.path.join(SOURCE, "examples", "position-triangle.motion")


def triangle():
    return contouring.Motion("position", [0, 10, 24, 25], [0, 1000, 66.67, 0], time_unit="IU",
                             ref_unit="IU")


class Version(unittest.TestCase):
    def test_version_is_the_one_contour_prints(self):
        printed = subprocess.run([CONTOUR, "--version"], capture_output=True, text=True,
                                 check=True).stdout
        self.assertEqual(printed, "contour " + contouring.__version__ + "\n")
        self.assertRegex(contouring.__version__, r"^\d+\.\d+\.\d+")


class _PathLike:
    """An os.PathLike of the user's own, as a library may hand one over."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


class Paths(unittest.TestCase):
    def test_every_path_takes_str_pathlib_and_any_path_like(self):
        with tempfile.TemporaryDirectory() as folder:
            motion = triangle()
            for make in (str, pathlib.Path, _PathLike, lambda p: os.fsencode(p)):
                with self.subTest(kind=type(make(folder)).__name__):
                    path = make(os.path.join(folder, "m.motion"))
                    motion.write(path)
                    self.assertEqual(contouring.Motion.read(path), motion)
                    csv = os.path.join(folder, "m.csv")
                    with open(csv, "w", encoding="utf-8") as f:
                        f.write("t,x\n0,0\n10,5\n")
                    self.assertEqual(len(contouring.Motion.from_csv(make(csv), "position")), 2)

    def test_a_setup_path_names_a_file_even_without_a_slash(self):
        with tempfile.TemporaryDirectory() as folder:
            previous = os.getcwd()
            os.chdir(folder)
            try:
                # A file named like the built-in setup: as a str it is the built-in one, as a
                # path the file.
                with open("default", "w", encoding="utf-8") as f:
                    f.write('{"scaling": {"encoderCounts": 4096}}')
                builtin = contouring.Motion("position", [0, 10], [0, 1], setup="default")
                from_file = contouring.Motion("position", [0, 10], [0, 1],
                                              setup=pathlib.Path("default"))
                self.assertEqual(from_file.setup, "./default")
                self.assertNotEqual(builtin.translate(), from_file.translate())
            finally:
                os.chdir(previous)

    def test_missing_files_raise_file_not_found_error_as_open_does(self):
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "missing")
            calls = [
                ("read", lambda: contouring.Motion.read(missing)),
                ("from_csv", lambda: contouring.Motion.from_csv(missing, "position")),
                ("setup", lambda: contouring.Motion("position", [0, 1], [0, 1],
                                                    setup=missing + ".json")),
            ]
            for name, call in calls:
                with self.subTest(call=name):
                    with self.assertRaises(FileNotFoundError) as caught:
                        call()
                    with self.assertRaises(FileNotFoundError) as opened:
                        open(caught.exception.filename, encoding="utf-8")
                    self.assertEqual(str(caught.exception), str(opened.exception))
            with self.assertRaises(IsADirectoryError) as caught:
                contouring.Motion.read(folder)
            self.assertEqual(caught.exception.filename, folder)

    def test_a_path_of_another_type_is_a_type_error_that_names_it(self):
        cases = [
            (lambda: contouring.Motion.read(3), "path is not a str or an os.PathLike but int"),
            (lambda: triangle().write(None), "path is not a str or an os.PathLike but NoneType"),
            (lambda: contouring.Motion("position", [0, 1], [0, 1], setup=2.5),
             "setup is not a str or an os.PathLike but float"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class PickleCopyEqual(unittest.TestCase):
    def motions(self, folder):
        setup = os.path.join(folder, "drive.json")
        with open(setup, "w", encoding="utf-8") as f:
            f.write('{"scaling": {"encoderCounts": 4096, "samplingPeriod": 0.0005}}')
        return {
            "triangle": triangle(),
            "values_kept_to_the_last_bit": contouring.Motion(
                "speed", [0, 0.1, 0.30000000000000004], [0, 1 / 3, 0], time_unit="s",
                ref_unit="rpm"),
            "event": contouring.Motion("position", [0, 100, 250], [0, 2.5, 0], time_unit="ms",
                                       ref_unit="rot", execute=1,
                                       event={"type": "input", "input": 3, "level": 1}),
            "setup_file": contouring.Motion("position", [0, 10], [0, 1], setup=setup),
            "long": contouring.Motion("position", np.arange(100000.0), np.zeros(100000),
                                      time_unit="IU", ref_unit="IU"),
        }

    def test_every_protocol_of_pickle_gives_an_equal_motion(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, motion in self.motions(folder).items():
                for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
                    with self.subTest(motion=name, protocol=protocol):
                        again = pickle.loads(pickle.dumps(motion, protocol))
                        self.assertIsInstance(again, contouring.Motion)
                        self.assertEqual(again, motion)
                        self.assertEqual(again.text(), motion.text())
                        self.assertEqual(again.setup, motion.setup)
                        np.testing.assert_array_equal(again.times, motion.times)

    def test_a_pickled_setup_file_travels_with_the_motion(self):
        with tempfile.TemporaryDirectory() as folder:
            motion = self.motions(folder)["setup_file"]
            saved = pickle.dumps(motion)
        # The file is gone; the motion comes back with the setup it was made for.
        again = pickle.loads(saved)
        self.assertEqual(again.translate(), motion.translate())
        self.assertEqual(again, motion)

    def test_copies_are_equal_and_deep_copies_share_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, motion in self.motions(folder).items():
                with self.subTest(motion=name):
                    self.assertEqual(copy.copy(motion), motion)
                    deep = copy.deepcopy(motion)
                    self.assertIsNot(deep, motion)
                    self.assertEqual(deep, motion)
                    self.assertEqual(copy.deepcopy([motion, motion])[0], motion)

    def test_motions_that_differ_anywhere_are_not_equal(self):
        base = contouring.Motion("position", [0, 0.01, 0.025], [0, 90, 0], time_unit="s",
                                 ref_unit="deg")
        others = {
            "a_value_by_one_step": contouring.Motion(
                "position", [0, 0.01, 0.025], [0, np.nextafter(90, 100), 0], time_unit="s",
                ref_unit="deg"),
            "the_unit": contouring.Motion("position", [0, 10, 25], [0, 90, 0], time_unit="ms",
                                          ref_unit="deg"),
            "the_type": contouring.Motion("speed", [0, 0.01, 0.025], [0, 90, 0],
                                          time_unit="s", ref_unit="rpm"),
            "the_start_point": contouring.Motion("position", [0, 0.01, 0.025], [0, 90, 0],
                                                 time_unit="s", ref_unit="deg",
                                                 start_point=1),
            "the_setup": contouring.Motion("position", [0, 0.01, 0.025], [0, 90, 0],
                                           time_unit="s", ref_unit="deg",
                                           setup="motion-controller"),
        }
        self.assertEqual(base, contouring.Motion.from_text(base.text()))
        for name, other in others.items():
            with self.subTest(differs=name):
                self.assertNotEqual(base, other)
                self.assertFalse(base == other)
        self.assertNotEqual(base, base.text())
        self.assertNotEqual(base, None)

    def test_motions_are_not_hashable(self):
        # Equal motions of different objects could not share a hash cheaply; a set of them
        # is a mistake worth an error.
        with self.assertRaises(TypeError):
            hash(triangle())


class TypesOfValues(unittest.TestCase):
    CASES = [
        (["0", "1"], "holds strings (dtype <U1)"),
        (np.array([b"0", b"1"]), "holds strings (dtype |S1)"),
        ([0, None], "holds Python objects (dtype object)"),
        ([0, 1j], "holds complex numbers (dtype complex128)"),
        (np.array(["2024-01-01", "2024-01-02"], dtype="datetime64[D]"),
         "holds dates and times (dtype datetime64[D])"),
        (np.array([0, 1], dtype="timedelta64[ms]"), "holds time spans (dtype timedelta64[ms])"),
        ([False, True], "holds truth values (dtype bool)"),
        ("01", "is a string"),
    ]

    def test_values_that_are_not_numbers_raise_type_error_naming_the_argument(self):
        for values, words in self.CASES:
            for argument in ("times", "refs"):
                with self.subTest(values=values, argument=argument):
                    given = {"times": [0, 1], "refs": [0, 1]}
                    given[argument] = values
                    with self.assertRaises(TypeError) as caught:
                        contouring.Motion("position", given["times"], given["refs"])
                    self.assertEqual(str(caught.exception),
                                     f"{argument} {words}; give an array of numbers")

    def test_numbers_of_every_width_are_taken(self):
        for dtype in (np.int8, np.uint16, np.int32, np.int64, np.float32, np.float64):
            with self.subTest(dtype=dtype.__name__):
                motion = contouring.Motion("position", np.array([0, 10], dtype=dtype),
                                           np.array([0, 1], dtype=dtype), time_unit="IU",
                                           ref_unit="IU")
                np.testing.assert_array_equal(motion.times, [0, 10])


class ListsOfNumbers(unittest.TestCase):
    def test_lists_of_numbers_are_float64_arrays_of_their_own(self):
        motion = triangle()
        times, refs = contouring.replay(motion.translate(), motion)
        for name, array in (("times", motion.times), ("refs", motion.refs),
                            ("replay times", times), ("replay refs", refs)):
            with self.subTest(result=name):
                self.assertIsInstance(array, np.ndarray)
                self.assertEqual(array.dtype, np.float64)
                self.assertEqual(array.ndim, 1)
        # Each is the caller's: changing it changes nothing of the motion.
        mine = motion.times
        mine[1] = 99
        self.assertEqual(motion.times[1], 10)


class Pictures(unittest.TestCase):
    def test_a_notebook_shows_the_motion_as_png_and_svg(self):
        motion = contouring.Motion.read(EXAMPLE)
        png = motion._repr_png_()
        self.assertIsInstance(png, bytes)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        svg = motion._repr_svg_()
        self.assertIsInstance(svg, str)
        self.assertIn("<svg", svg)
        self.assertIn("Position contouring", svg)

    def test_a_motion_without_code_of_its_own_shows_no_picture(self):
        refused = contouring.Motion("position", [0, 5, 5], [0, 1, 2], time_unit="IU",
                                    ref_unit="IU")
        self.assertIsNone(refused._repr_png_())
        self.assertIsNone(refused._repr_svg_())
        with self.assertRaises(contouring.MotionError) as caught:
            refused.plot()
        self.assertEqual(caught.exception.point, 2)

    def test_plot_writes_the_format_its_name_ends_in(self):
        motion = contouring.Motion.read(EXAMPLE)
        with tempfile.TemporaryDirectory() as folder:
            for name, start in (("m.png", b"\x89PNG"), ("m.SVG", b"<?xml"), ("m.pdf", b"%PDF")):
                with self.subTest(name=name):
                    path = pathlib.Path(folder) / name
                    self.assertIsNone(motion.plot(path, size=(400, 300)))
                    self.assertEqual(path.read_bytes()[:len(start)], start)
        self.assertEqual(motion.plot(format="pdf")[:4], b"%PDF")
        self.assertEqual(motion.plot(code=motion.translate(rule="two-rate"))[:4], b"\x89PNG")

    def test_plot_refuses_what_it_cannot_draw(self):
        motion = contouring.Motion.read(EXAMPLE)
        speed = contouring.Motion("speed", [0, 10], [0, 5], time_unit="IU", ref_unit="IU")
        cases = [
            (lambda: motion.plot("m.gif"), 'the picture\'s format "gif" is not one of png, svg, '
                                           "pdf"),
            (lambda: motion.plot(size=(100, 300)),
             "size (100, 300) is not a width and height each from 200 to 8000"),
            (lambda: motion.plot(code=speed.translate()),
             "the code drives Speed contouring, the motion is Position"),
            (lambda: motion.plot(code="  MODE PC;\r\n  SEG 70000U, 1.0;\r\n"),
             "line 2: the SEG length 70000U is outside 1U..65535U"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)


class ReleasesTheLock(unittest.TestCase):
    """Each long call lets other Python threads run: while it runs, a thread that counts is
    never held up for long. Were the lock held, the thread would stand still for the whole
    call."""

    # The shortest call that tells a held lock from a released one on a busy machine.
    LONG = 0.2

    def held_up(self, call):
        """Runs call beside a counting thread; returns the longest time the thread stood still
        while call ran, and how long call took."""
        stamps = []
        stop = threading.Event()

        def count():
            while not stop.is_set():
                stamps.append(time.perf_counter())

        thread = threading.Thread(target=count)
        thread.start()
        try:
            while not stamps:
                time.sleep(0.001)
            start = time.perf_counter()
            call()
            end = time.perf_counter()
        finally:
            stop.set()
            thread.join()
        edges = [start] + [t for t in stamps if start < t < end] + [end]
        return max(b - a for a, b in zip(edges, edges[1:])), end - start

    def long_enough(self, make):
        """Returns make(n) for the first n, doubling from 2^18 points, whose call takes LONG."""
        n = 1 << 18
        while True:
            call = make(n)
            started = time.perf_counter()
            call()
            if time.perf_counter() - started >= self.LONG or n >= 1 << 24:
                return call
            n *= 2

    def motion(self, n):
        return contouring.Motion("position", np.arange(n, dtype=float) * 2,
                                 (np.arange(n) % 7).astype(float), time_unit="IU",
                                 ref_unit="IU")

    def calls(self, folder):
        def text_file(n):
            path = os.path.join(folder, f"{n}.motion")
            self.motion(n).write(path)
            return path

        def csv_file(n):
            path = os.path.join(folder, f"{n}.csv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("t,x\n")
                f.write("".join(f"{2 * k},{k % 7}\n" for k in range(n)))
            return path

        def fewer(n):
            return contouring.Motion("position", np.arange(n, dtype=float),
                                     np.round(100 * np.sin(np.arange(n) / 5000.0)),
                                     time_unit="IU", ref_unit="IU")

        def shared_units(n):
            # Two points in every time unit, which repair merges.
            return contouring.Motion("position", np.arange(n, dtype=float) / 2, np.zeros(n),
                                     time_unit="IU", ref_unit="IU")

        return {
            "Motion from arrays": lambda n: (lambda t=np.arange(n, dtype=float): contouring.Motion(
                "position", t, t * 0, time_unit="IU", ref_unit="IU")),
            "from_text": lambda n: (lambda text=self.motion(n).text():
                                    contouring.Motion.from_text(text)),
            "read": lambda n: (lambda path=text_file(n): contouring.Motion.read(path)),
            "from_csv": lambda n: (lambda path=csv_file(n): contouring.Motion.from_csv(
                path, "position", time_unit="IU", ref_unit="IU")),
            "text": lambda n: self.motion(n).text,
            "write": lambda n: (lambda m=self.motion(n): m.write(os.path.join(folder, "w"))),
            "translate": lambda n: self.motion(n).translate,
            "translate two-rate": lambda n: (lambda m=self.motion(n): m.translate("two-rate")),
            "verify a motion": lambda n: (lambda m=self.motion(n): contouring.verify(m)),
            "verify code": lambda n: (lambda m=self.motion(n), code=self.motion(n).translate():
                                      contouring.verify(m, code)),
            "replay": lambda n: (lambda m=self.motion(n), code=self.motion(n).translate():
                                 contouring.replay(code, m)),
            "check": lambda n: self.motion(n).check,
            "simplify": lambda n: (lambda m=fewer(n // 4): m.simplify(tolerance=1)),
            "simplify free": lambda n: (lambda m=fewer(n // 4): m.simplify(tolerance=1,
                                                                           free=True)),
            "compress": lambda n: (lambda m=fewer(n // 4): contouring.compress(m, tolerance=1)),
            "verify within a tolerance": lambda n: (
                lambda m=self.motion(n), code=self.motion(n).translate():
                contouring.verify(m, code, tolerance=1)),
            "repair": lambda n: shared_units(n).repair,
            "==": lambda n: (lambda a=self.motion(n), b=self.motion(n): a == b),
            "pickle": lambda n: (lambda m=self.motion(n): pickle.dumps(m)),
            "unpickle": lambda n: (lambda saved=pickle.dumps(self.motion(n)): pickle.loads(saved)),
            "deepcopy": lambda n: (lambda m=self.motion(n): copy.deepcopy(m)),
            "plot": lambda n: (lambda m=self.motion(n): m.plot()),
            "decode": lambda n: (lambda code=self.motion(n).translate(): contouring.decode(code)),
            "compare": lambda n: (lambda m=self.motion(n), t=np.arange(n, dtype=float) * 2:
                                  contouring.compare(m, t, (np.arange(n) % 7).astype(float),
                                                     lag=0, time_unit="IU", ref_unit="IU")),
        }

    def test_every_long_call_lets_other_threads_run(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, make in self.calls(folder).items():
                with self.subTest(call=name):
                    call = self.long_enough(make)
                    held, took = self.held_up(call)
                    self.assertGreaterEqual(took, self.LONG / 2, "the call was too short to tell")
                    self.assertLess(held, took / 2,
                                    f"the thread stood still {held:.3f} s of {took:.3f} s")


if __name__ == "__main__":
    unittest.main()
