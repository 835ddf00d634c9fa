"""What holds for every command of contour, each found from the program's own help, so that a
command added later is held to it too: every help text fits 80 columns, and every JSON object a
command prints has snake_case keys and its numbers in the shortest form that reads back, and the
bash completion offers each command, each option and what each option takes."""

import itertools
import json
import os
import re
import subprocess
import tempfile
import unittest

CONTOUR = os.environ["CONTOUR"]
SOURCE = os.environ["CONTOUR_SOURCE"]
WIDTH = 80
SNAKE_CASE = re.compile(r"^[a-z][a-z0-9]*(_[a-z0-9]+)*$")


def run(*args, cwd=None):
    """Runs the program and returns its exit status and standard output."""
    status, out, _ = run_both(*args, cwd=cwd)
    return status, out


def run_both(*args, cwd=None):
    """Runs the program and returns its exit status, standard output and standard error."""
    done = subprocess.run([CONTOUR, *args], capture_output=True, cwd=cwd, timeout=120)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def listed(help_text):
    """Returns the commands that a help text lists under "Commands:"."""
    names = []
    inside = False
    for line in help_text.splitlines():
        if line == "Commands:":
            inside = True
        elif inside and not line:
            break
        elif inside:
            match = re.match(r"^  ([a-z][a-z-]*)( |$)", line)
            if match:
                names.append(match.group(1))
    return names


def commands(path=()):
    """Returns the path of every command, the commands of a command included ("setup show")."""
    status, out = run("help", *path)
    if status != 0:
        raise AssertionError(f"contour help {' '.join(path)} exited {status}")
    found = []
    for name in listed(out):
        found.append(path + (name,))
        found.extend(commands(path + (name,)))
    return found


def usage_arguments(help_text):
    """Returns the arguments of a command's usage line: (name, required) in their order."""
    lines = help_text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Usage: "))
    usage = lines[start]
    for line in lines[start + 1:]:
        if not line.startswith("       "):
            break
        usage += " " + line.strip()
    words = usage.split()
    words = words[words.index("[OPTIONS]") + 1:] if "[OPTIONS]" in words else []
    arguments = []
    for word in words:
        required = not word.startswith("[")
        name = word.strip("[].")
        if re.match(r"^[A-Z][A-Z0-9_-]*$", name) and name != "COMMAND":
            arguments.append((name, required))
    return arguments


def options(help_text):
    """Returns the options of a help text's "Options:" section: (names, value) each, where names
    are the option's forms ("-o", "--output") and value the name of what it takes, or None for a
    flag. The value follows the option after one space; its description after two or more, or
    after one where the option fills its column, when it starts with a word in lower case."""
    found = []
    inside = False
    value_name = re.compile(r"[A-Z0-9]+([x,|][A-Z0-9]+)*|[a-z0-9-]+(\|[A-Za-z0-9-]+)+")
    for line in help_text.splitlines():
        if line == "Options:":
            inside = True
        elif inside and not line:
            break
        elif inside:
            match = re.match(r"^  (-\S+)(?: (\S+))?", line)
            if match:
                value = match.group(2)
                found.append((match.group(1).split(","),
                              value if value and value_name.fullmatch(value) else None))
    return found


def example_options(help_text):
    """Returns the options of a help text's example, each with its value, without --json and
    without the example's arguments."""
    lines = help_text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Example: "))
    example = lines[start][len("Example: "):]
    for line in lines[start + 1:]:
        if not example.endswith("\\"):
            break
        example = example[:-1] + " " + line.strip()
    takes_value = {name: value is not None for names, value in options(help_text)
                   for name in names}
    words = example.split()
    found = []
    i = 0
    while i < len(words):
        word = words[i]
        if word in takes_value and word != "--json":
            found.append(word)
            if takes_value[word]:
                found.append(words[i + 1])
                i += 1
        i += 1
    return found


def significant_digits(number):
    """Returns the digits of a number's text without its sign, point, exponent and zeros around."""
    mantissa = re.split("[eE]", number)[0].lstrip("-").replace(".", "")
    return mantissa.strip("0") or "0"


class Fixtures:
    """Inputs for every kind of argument a command takes, each in forms that make its report
    take each of its shapes: a motion that passes, one with faults and warnings, one that cannot
    be read; code that reaches every point, code that misses points, code that is refused."""

    def __init__(self, folder):
        self.folder = folder
        example = os.path.join(SOURCE, "examples", "position-triangle.motion")
        with open(example, "rb") as f:
            good = f.read()
        motions = {
            "good.motion": good,
            "faults.motion": b"Type=0\r\nStartPoint=0\r\nATIME[ms]=0 1 1 2.5 70000\r\n"
                             b"TPOS[deg]=0 40000 2 2.9 3\r\nExecute=0\r\n",
            "unreadable.motion": b"Type=0\r\nATIME[IU]=0 x\r\nTPOS[IU]=0 1\r\nExecute=0\r\n",
        }
        for name, text in motions.items():
            self.write(name, text)
        _, code = run("translate", self.path("good.motion"))
        lines = code.splitlines(keepends=True)
        segment = next(i for i, line in enumerate(lines) if "SEG 10U" in line)
        missing = lines[:segment] + [lines[segment].replace("100.00000", "100.30000")]
        missing += lines[segment + 1:]
        self.write("good.code", code.encode())
        self.write("missing.code", "".join(missing).encode())
        self.write("refused.code", b"  MODE PC;\r\n  SEG 70000U, 1.00000;\r\n")
        self.write("drive.json", b'{"scaling": {"encoderCounts": 4096, "samplingPeriod": 0.0005}}')
        self.write("samples.csv", b"time [s],position [deg]\n0,0\n0.001,0.18\n0.002,0.54\n")
        # A measured trace of good.motion (10 units up to 1000, 15 down to 0), a unit late.
        trace = "time [IU],position [IU]\n" + "".join(
            f"{t},{min(100 * (t - 1), 1000 - 66.7 * (t - 11)) if t > 1 else 0:.4f}\n"
            for t in range(0, 27))
        self.write("trace.csv", trace.encode())
        self.by_name = {
            "MOTION": ["good.motion", "faults.motion", "unreadable.motion"],
            "CODE": ["good.code", "missing.code", "refused.code"],
            "SETUP": ["default", "./drive.json"],
            "CSV": ["samples.csv"],
            "TRACE": ["trace.csv", "samples.csv"],
        }

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def choices(self, name):
        """Returns the inputs to try for an argument of that name; a motion for one unknown."""
        return self.by_name.get(name, self.by_name["MOTION"])


class CommandTest(unittest.TestCase):
    """A test over every command that the program's help lists."""

    @classmethod
    def setUpClass(cls):
        cls.commands = commands()


class CommandsFound(CommandTest):
    def test_the_known_commands_are_among_those_found(self):
        # The help lists the commands that this test goes through; a change of its layout that
        # hid them would make every other test here pass on nothing.
        names = {" ".join(path) for path in self.commands}
        self.assertTrue({"translate", "check", "verify", "setup", "setup show", "help"} <= names,
                        names)


class HelpWidth(CommandTest):
    def test_every_help_fits_80_columns(self):
        helps = [("--help",), ("help",)]
        for path in self.commands:
            helps.append(("help", *path))
            helps.append((*path, "--help"))
        for args in helps:
            with self.subTest(args=" ".join(args)):
                status, out = run(*args)
                self.assertEqual(status, 0)
                self.assertTrue(out)
                wide = [line for line in out.splitlines() if len(line) > WIDTH]
                self.assertEqual(wide, [], f"contour {' '.join(args)}")


class JsonStyle(CommandTest):
    def check_json(self, text, where):
        """Asserts that text is one JSON object with snake_case keys and shortest numbers."""
        def shortest(token):
            value = float(token)
            self.assertEqual(significant_digits(token), significant_digits(repr(value)),
                             f"{where}: {token} is not the shortest form of {value!r}")
            return value

        value = json.loads(text, parse_float=shortest)
        self.assertIsInstance(value, dict, where)
        pending = [value]
        while pending:
            item = pending.pop()
            if isinstance(item, dict):
                for key, inner in item.items():
                    self.assertRegex(key, SNAKE_CASE, f"{where}: key {key!r}")
                    pending.append(inner)
            elif isinstance(item, list):
                pending.extend(item)

    def test_every_json_object_has_snake_case_keys_and_shortest_numbers(self):
        with tempfile.TemporaryDirectory() as folder:
            fixtures = Fixtures(folder)
            json_commands = []
            for path in self.commands:
                _, help_text = run("help", *path)
                if not re.search(r"^  (-\w,)?--json\b", help_text, re.MULTILINE):
                    continue
                json_commands.append(" ".join(path))
                choices = []
                for name, required in usage_arguments(help_text):
                    choices.append(fixtures.choices(name) + ([] if required else [None]))
                # A command that cannot run on its arguments alone (compress needs a tolerance
                # or a count, and -o beside --json) is run with the options of its own example.
                extra = []
                first = [values[0] for values in choices if values[0] is not None]
                if run(*path, "--json", *first, cwd=folder)[0] == 2:
                    extra = example_options(help_text)
                printed = 0
                for inputs in itertools.product(*choices):
                    args = [*path, "--json", *extra,
                            *[value for value in inputs if value is not None]]
                    with self.subTest(command=" ".join(args)):
                        status, out = run(*args, cwd=folder)
                        self.assertIn(status, (0, 1), " ".join(args))
                        if out:
                            self.check_json(out, " ".join(args))
                            printed += 1
                with self.subTest(command=" ".join(path)):
                    self.assertGreater(printed, 0, f"contour {' '.join(path)} --json printed none")
            # The commands known to print JSON are among those found, so the search works.
            self.assertTrue({"info", "check", "verify", "setup show"} <= set(json_commands),
                            json_commands)


class Quiet(CommandTest):
    def test_every_command_that_reports_on_standard_error_is_quiet_with_q(self):
        # Each command run on inputs it takes with the options of its example. One that writes
        # a summary on standard error while it succeeds takes -q; with -q its standard error is
        # empty, and it prints less than without.
        quiet_commands = []
        with tempfile.TemporaryDirectory() as folder:
            fixtures = Fixtures(folder)
            for path in self.commands:
                _, help_text = run("help", *path)
                takes_quiet = any("-q" in names for names, _ in options(help_text))
                inputs = [fixtures.choices(name)[0] for name, required in
                          usage_arguments(help_text) if required]
                args = [*path, *example_options(help_text), *inputs]
                with self.subTest(command=" ".join(args)):
                    status, out, err = run_both(*args, cwd=folder)
                    if not takes_quiet:
                        if status == 0:
                            self.assertEqual(err, "", "it reports on standard error without -q")
                        continue
                    quiet_commands.append(" ".join(path))
                    self.assertEqual(status, 0, err)
                    quiet_status, quiet_out, quiet_err = run_both(*path, "-q", *args[len(path):],
                                                                  cwd=folder)
                    self.assertEqual(quiet_status, 0, quiet_err)
                    self.assertEqual(quiet_err, "")
                    self.assertLess(len(quiet_out), len(out + err), "-q left nothing out")
        self.assertTrue({"import", "check", "simplify", "repair"} <= set(quiet_commands),
                        quiet_commands)


class Completion(CommandTest):
    """The bash completion, run on what a user types of every command the help lists."""

    COMPLETION = os.path.join(SOURCE, "packaging", "contour.bash-completion")
    # The files of the folder the completion runs in.
    FILES = ["motion.motion", "notes.txt"]
    # What a value of each name is completed with: a word that must be among its completions.
    WORDS = {"SETUP": "default", "UNIT": "ms", "TYPE": "position", "RULE": "two-rate",
             "DELIMITER": "tab", "COMMAND": "translate"}
    # Names of files: their completions are the folder's files.
    FILE_NAMES = {"OUT", "FILE", "MOTION", "CODE", "CSV", "TRACE", "SCRIPT", "MODULE"}
    # Names of numbers, which have nothing to complete: one capital letter, or one of these.
    NUMBER_NAMES = {"EPS", "WxH", "I,J"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(cls.folder.name, "drives"))
        for name in cls.FILES + ["drives/axis.json"]:
            open(os.path.join(cls.folder.name, name), "w").close()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def complete(self, *typed):
        """Returns the sorted completions of the last word of typed, the words before it typed
        after "contour"."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _contour; '
                  '[ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\\n" "${COMPREPLY[@]}"')
        done = subprocess.run(["bash", "-c", script, "complete", self.COMPLETION, CONTOUR,
                               *typed], capture_output=True, cwd=self.folder.name, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return sorted(done.stdout.decode().splitlines())

    def check_value(self, name, typed):
        """Asserts that the completions of a value of that name, typed after typed, fit it."""
        offered = self.complete(*typed, "")
        if name in self.WORDS:
            self.assertIn(self.WORDS[name], offered)
        elif "|" in name:
            choices = [word for word in name.split("|") if re.search("[a-z0-9]", word)]
            self.assertEqual(offered, sorted(choices))
        elif name in self.FILE_NAMES:
            self.assertTrue(set(self.FILES) <= set(offered), offered)
        elif name in self.NUMBER_NAMES or re.fullmatch("[A-Z]", name):
            self.assertEqual(offered, [])
        else:
            self.fail(f"the completion does not know what {name} stands for; tell "
                      "packaging/contour.bash-completion and this test")

    def test_the_program_offers_its_commands_and_options(self):
        top = sorted(path[0] for path in self.commands if len(path) == 1)
        self.assertEqual(self.complete(""), top)
        self.assertEqual(self.complete("help", ""), top)
        _, help_text = run("--help")
        self.assertEqual(self.complete("-"),
                         sorted(name for names, _ in options(help_text) for name in names))

    def test_every_command_offers_its_options_and_what_each_takes(self):
        for path in self.commands:
            _, help_text = run("help", *path)
            inner = sorted(found[-1] for found in self.commands
                           if found[:-1] == path and len(found) == len(path) + 1)
            with self.subTest(command=" ".join(path)):
                listed_options = options(help_text)
                self.assertTrue(listed_options, "no option found in the help")
                self.assertEqual(self.complete(*path, "-"),
                                 sorted(name for names, _ in listed_options for name in names))
                if inner:
                    self.assertEqual(self.complete(*path, ""), inner)
                    continue
                arguments = re.findall(r"^Arguments:\n  ([A-Z][A-Z]*) ", help_text, re.MULTILINE)
                if arguments:
                    self.check_value(arguments[0], path)
                else:
                    self.assertEqual(self.complete(*path, ""), [])
            for names, value in listed_options:
                if value is None:
                    continue
                for name in names:
                    with self.subTest(command=" ".join(path), option=name, value=value):
                        self.check_value(value, (*path, name))


if __name__ == "__main__":
    unittest.main()
