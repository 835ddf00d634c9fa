"""Builds the Python module contouring with setuptools and pybind11's build helpers.

The extension contouring._contouring is compiled from the sources that the CMake build lists for
the layers below the module (framework, host, model, codegen, workbench, the report figure) and
for python/, read from their CMakeLists.txt, so that the two builds never list them apart. The
version is the one in project() of the top CMakeLists.txt. Where Qt 6 and QCustomPlot are found
with pkg-config, the drawing library of report figures is built beside the extension, so that a
motion shows its plot in a notebook; without them the module works and draws no picture.
"""

import os
import re
import shutil
import subprocess

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import Extension, setup

ROOT = os.path.dirname(os.path.abspath(__file__))

# The libraries the extension is made of: (folder, CMake target).
LAYERS = [
    ("framework", "contour_framework"),
    ("framework", "contour_csv"),
    ("host", "contour_host"),
    ("model", "contouring_model"),
    ("codegen", "contouring_codegen"),
    ("workbench", "contour_workbench"),
    ("workbench/plot", "contour_plot"),
    ("python", "contour_python"),
]
# The drawing library, as the CMake build names it, and where its entry point is declared.
DRAWING = ("workbench/plot/qt", "contour_plot_qt")
DRAWING_PACKAGES = ["Qt6Widgets", "Qt6PrintSupport", "Qt6Svg"]
DRAWING_LIBRARY = "QCustomPlotQt6"


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def version():
    """Returns the version in project() of the top CMakeLists.txt."""
    match = re.search(r"project\(\s*contouring\s+VERSION\s+([0-9.]+)", read("CMakeLists.txt"))
    if not match:
        raise RuntimeError("CMakeLists.txt names no version in project()")
    return match.group(1)


def sources(folder, target):
    """Returns the C++ sources that folder's CMakeLists.txt lists for target, from the top."""
    text = read(os.path.join(folder, "CMakeLists.txt"))
    match = re.search(r"(?:add_library|pybind11_add_module)\(\s*" + re.escape(target) +
                      r"\s([^)]*)\)", text)
    if not match:
        raise RuntimeError(f"{folder}/CMakeLists.txt does not list the sources of {target}")
    return [os.path.join(folder, word) for word in match.group(1).split() if word.endswith(".cpp")]


# The drawing library's file, with the major version in its name as the CMake build gives it.
DRAWING_FILE = "libcontour_plot_qt.so." + version().split(".")[0]


def pkg_config(*args):
    """Returns the words that pkg-config prints, or None when it cannot answer."""
    if shutil.which("pkg-config") is None:
        return None
    done = subprocess.run(["pkg-config", *args], capture_output=True, text=True)
    return done.stdout.split() if done.returncode == 0 else None


class BuildExtensions(build_ext):
    """pybind11's build of the extension, which first writes the version header that the CMake
    build generates, and names the drawing library as the module looks for it."""

    def run(self):
        generated = os.path.join(self.build_temp, "generated")
        os.makedirs(generated, exist_ok=True)
        header = read("res/version.h.in").replace("@PROJECT_VERSION@", version())
        path = os.path.join(generated, "contour_version.h")
        if not os.path.exists(path) or read(path) != header:
            with open(path, "w", encoding="utf-8") as f:
                f.write(header)
        for extension in self.extensions:
            extension.include_dirs.append(generated)
        super().run()

    def get_ext_filename(self, fullname):
        # The drawing library is no Python module; it keeps the name that the module loads. The
        # name asked for is dotted, or its last part alone.
        parts = fullname.split(".")
        if parts[-1] == "libcontour_plot_qt":
            return os.path.join(*parts[:-1], DRAWING_FILE)
        return super().get_ext_filename(fullname)


def extensions():
    """Returns the extension and, where Qt is found, the drawing library."""
    found = [
        Pybind11Extension(
            "contouring._contouring",
            [source for folder, target in LAYERS for source in sources(folder, target)],
            include_dirs=[ROOT],
            # framework/ and codegen/ write into room that nothing initialises first
            # (std::string::resize_and_overwrite), which is C++23.
            cxx_std=23,
            # The drawing library is built beside the extension, under the name it loads.
            define_macros=[("CONTOUR_PYTHON_LIBRARY_FOLDERS", '"."'),
                           ("CONTOUR_PLOT_LIBRARY_FILE", f'"{DRAWING_FILE}"')],
        )
    ]
    flags = pkg_config("--cflags", "--libs", *DRAWING_PACKAGES)
    if flags is None:
        print("contouring: Qt 6 not found with pkg-config; motions will draw no picture")
        return found
    folder, target = DRAWING
    found.append(
        Extension(
            "contouring.libcontour_plot_qt",
            sources(folder, target),
            include_dirs=[ROOT],
            language="c++",
            extra_compile_args=["-std=c++20", "-fvisibility=hidden"] +
            [flag for flag in flags if not flag.startswith("-l")],
            extra_link_args=[flag for flag in flags if flag.startswith("-l")] +
            ["-l" + DRAWING_LIBRARY, "-Wl,--version-script=" +
             os.path.join(ROOT, folder, "exports.map"), "-Wl,--no-undefined"],
        ))
    return found


# The sources compile on as many processes as the machine has, or as JOBS says.
ParallelCompile("JOBS", default=0).install()

setup(
    version=version(),
    packages=["contouring"],
    package_dir={"contouring": "python/contouring"},
    package_data={"contouring": ["__init__.pyi", "py.typed"]},
    ext_modules=extensions(),
    cmdclass={"build_ext": BuildExtensions},
    zip_safe=False,
)
