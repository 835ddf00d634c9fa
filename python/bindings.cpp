// The Python module contouring: binds the Motion, the verification and the replay of the
// workbench to Python names, with their arguments and documentation.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <new>
#include <string>

#include "contour_version.h"
#include "framework/excerpt.h"
#include "python/arguments.h"
#include "python/motion.h"
#include "python/reports.h"
#include "workbench/type_names.h"
#include "workbench/verify_report.h"

namespace py = pybind11;

PYBIND11_MODULE(_contouring, module) {
  using contour::python::Motion;
  using Verification = contour::workbench::VerifyReport;
  module.doc() = "Contouring motions checked, translated to drive code and verified.";
  // The one version of the project, which contour --version prints too.
  module.attr("__version__") = CONTOUR_VERSION;

  // A point or a segment over a limit, as check and verify list them.
  const py::object fault = py::module_::import("collections")
                               .attr("namedtuple")("LimitFault", "kind point time value limit");
  fault.attr("__doc__") =
      "A point or a segment over a limit: kind (\"speed\", \"acceleration\" or \"jerk\"), "
      "point (its index; for a segment the index of its end point), time (in the motion's time "
      "unit), value and limit (in its reference unit per s to the power of the kind's order).";
  fault.attr("__module__") = "contouring";
  module.attr("LimitFault") = fault;

  py::class_<Motion>(module, "Motion",
                     "A contouring motion: its type, its points (times and references in the "
                     "units named), its start point and execute options, for one setup.")
      .def(py::init(&Motion::FromArrays), py::arg("type"), py::arg("times"), py::arg("refs"),
           py::arg("time_unit") = py::none(), py::arg("ref_unit") = py::none(),
           py::arg("setup") = "default", py::arg("start_point") = 0, py::arg("execute") = 0,
           py::arg("event") = py::none(),
           "Makes a motion from two arrays of the same length (float64, or any numbers NumPy "
           "converts to it; strings, objects, complex numbers, datetimes and truth values raise "
           "TypeError). type is position, speed, torque or voltage; the units are units of the "
           "setup's variables (None for their defaults); setup is a built-in name or a file "
           "path (str or os.PathLike). With execute=1 the motion waits for an event: event is a "
           "dict of its settings "
           "(type delay, input or position, or 0 to 2; delay in time units; input 0 to 15 and "
           "level 0 or 1; position and direction 0 or 1), read as the parameter text's Event "
           "entries are; without it the event is a delay of 1000 time units. Raises ValueError "
           "with the reading's message for a bad value.")
      .def_static("read", &Motion::Read, py::arg("path"), py::arg("setup") = "default",
                  "Reads a motion file's parameter text; path is a str or an os.PathLike. Raises "
                  "FileNotFoundError (or another OSError) when the file cannot be read, "
                  "ValueError when its text is refused.")
      .def_static("from_text", &Motion::FromText, py::arg("text"), py::arg("setup") = "default",
                  "Reads a motion from parameter text. Raises ValueError when it is refused.")
      .def_static("from_csv", &Motion::FromCsv, py::arg("path"), py::arg("type"),
                  py::arg("time_unit") = py::none(), py::arg("ref_unit") = py::none(),
                  py::arg("columns") = py::none(), py::arg("delimiter") = "auto",
                  py::arg("decimal_comma") = false, py::arg("skip_bad") = false,
                  py::arg("relative") = false, py::arg("start_point") = 0, py::arg("execute") = 0,
                  py::arg("setup") = "default", py::arg("event") = py::none(),
                  "Imports a CSV file of (time, reference) samples as contour import does: the "
                  "columns counted from 1 (by default 1 and 2, after a row index as pandas "
                  "writes one), the units by default those a header such as \"time [s]\" names, "
                  "the delimiter , ; tab space or auto, each value rounded by the editor's rule; "
                  "event as for Motion(). Raises FileNotFoundError (or another OSError) when the "
                  "file cannot be read, ValueError with every refusal, each naming the file and "
                  "its line.")
      .def(
          "simplify",
          [](const Motion& motion, const std::optional<double>& tolerance,
             const std::optional<long long>& maxPoints, const std::string& rule, bool free,
             const py::object& maxSpeed, const py::object& maxAccel, const py::object& maxJerk) {
            return motion.Simplify(tolerance, maxPoints, rule, free, {maxSpeed, maxAccel, maxJerk});
          },
          py::kw_only(), py::arg("tolerance") = py::none(), py::arg("max_points") = py::none(),
          py::arg("rule") = "default", py::arg("free") = false, py::arg("max_speed") = py::none(),
          py::arg("max_accel") = py::none(), py::arg("max_jerk") = py::none(),
          "Returns a new motion of the fewest points whose code, replayed, stays within "
          "tolerance (in ref_unit) of every point, or of at most max_points points with the "
          "smallest tolerance. The points are kept from the motion's, or with free=True "
          "placed anywhere on the grid (the motion's times, references on the variable's "
          "precision, the first and the last as given), as contour simplify --free places "
          "them. With free=True and a tolerance, max_speed, max_accel and max_jerk (as for "
          "Motion.check) are held on the points placed, as contour simplify --free --max-accel "
          "holds them. Raises MotionError when the points fail the point check, ValueError for "
          "limits that cannot be read or that no points found hold.")
      .def("repair", &Motion::Repair,
           "Returns a new motion with every step longer than 65535 units split by the fewest "
           "points on its straight line and the points in one time unit merged (the later kept, "
           "the first point always), as contour repair writes it. Raises MotionError, with the "
           "message contour repair gives (one line a fault, each naming its point) and the index "
           "of the first point at fault in .point, for a slope too sharp, a time going backward "
           "or fewer than 2 points left.")
      .def("text", &Motion::Text, "Returns the motion's parameter text, as contour writes it.")
      .def("write", &Motion::Write, py::arg("path"),
           "Writes the parameter text to path (a str or an os.PathLike), whole or not at all. "
           "Raises ValueError when it cannot be written.")
      .def("plot", &Motion::Plot, py::arg("path") = py::none(), py::kw_only(),
           py::arg("code") = py::none(), py::arg("rule") = "default",
           py::arg("format") = py::none(), py::arg("size") = std::pair<int, int>(1200, 800),
           py::arg("title") = "motion",
           "Draws the report figure of contour plot: the points and the replayed reference over "
           "the commanded speed or slope. The code is the one translate makes with rule, or the "
           "code given. Without path, returns the picture's bytes (format png, svg or pdf, png "
           "by default); with a path, writes it whole or not at all, in the format its name "
           "ends in. size is the width and height, each from 200 to 8000. Raises MotionError "
           "for a motion without code of its own, ValueError for code that is refused, "
           "RuntimeError when the drawing library (package contour-qt) cannot be loaded.")
      .def(
          "_repr_png_", [](const Motion& m) { return contour::python::NotebookPicture(m, false); },
          "The figure as a PNG picture for a notebook, or None when it cannot be drawn.")
      .def(
          "_repr_svg_", [](const Motion& m) { return contour::python::NotebookPicture(m, true); },
          "The figure as an SVG picture for a notebook, or None when it cannot be drawn.")
      .def(
          "__eq__", [](const Motion& a, const Motion& b) { return a.Equals(b); }, py::is_operator(),
          "True when both motions hold the same setup, under the same name, and the same "
          "parameter text, every value to the last bit.")
      .def(
          "__copy__", [](const Motion& m) { return Motion(m); },
          "A motion that holds the same; motions do not change, so it shares what it holds.")
      .def(
          "__deepcopy__", [](const Motion& m, const py::dict&) { return m.Copy(); },
          py::arg("memo"), "A motion that holds the same, its setup too, and shares nothing.")
      .def(
          "__reduce__",
          [](const py::object& self) {
            // A function of the package, named by its module and name as pickle keeps every
            // function, remakes the motion, so that every protocol, the oldest too, can.
            const contour::python::MotionState state = self.cast<const Motion&>().State();
            return py::make_tuple(
                py::module_::import("contouring").attr("_motion_from_state"),
                py::make_tuple(py::make_tuple(1, state.setupName,
                                              state.setupJson.empty()
                                                  ? py::object(py::none())
                                                  : py::object(py::str(state.setupJson)),
                                              state.text)));
          },
          "What pickle keeps of the motion: its setup (a setup file's contents too) and its "
          "parameter text.")
      .def("translate", &Motion::Translate, py::arg("rule") = "default",
           "Returns the drive code of the motion with the segment rule default or two-rate. "
           "Raises MotionError, with the index of the point at fault in .point, when the points "
           "fail the point check.")
      .def(
          "check",
          [](const Motion& m, const py::object& maxSpeed, const py::object& maxAccel,
             const py::object& maxJerk) {
            return contour::python::CheckDict(m.Check({maxSpeed, maxAccel, maxJerk}));
          },
          py::kw_only(), py::arg("max_speed") = py::none(), py::arg("max_accel") = py::none(),
          py::arg("max_jerk") = py::none(),
          "Returns every fault and warning of the points as a dict: points, faults (each with "
          "point, kind, rule, time, reference, units, slope and limit), warnings (point, kind, "
          "given, used), time_unit, reference_unit. With max_speed, max_accel or max_jerk (a "
          "number in ref_unit per s, s^2, s^3, one power less for a reference that is not a "
          "position, or a str with a unit such as \"2000rot/s2\") and points that pass the "
          "point check, also limit_faults: a list of LimitFault(kind, point, time, value, "
          "limit), one for each point or segment over a limit. Raises ValueError for a limit "
          "that cannot be read.")
      .def_property_readonly(
          "type",
          [](const Motion& m) {
            return std::string(contour::workbench::ContouringTypeKey(m.Type()));
          },
          "The contouring type: position, speed, torque or voltage.")
      .def_property_readonly(
          "times",
          [](const Motion& m) { return contour::python::ToArray(m.Data().m_Time.Values()); },
          "The points' times in time_unit, a new float64 array.")
      .def_property_readonly(
          "refs",
          [](const Motion& m) { return contour::python::ToArray(m.Data().m_Reference.Values()); },
          "The points' references in ref_unit, a new float64 array.")
      .def_property_readonly(
          "time_unit", [](const Motion& m) { return m.Data().m_Time.GetSelectedUnit().Str(); },
          "The unit of the times.")
      .def_property_readonly(
          "ref_unit", [](const Motion& m) { return m.Data().m_Reference.GetSelectedUnit().Str(); },
          "The unit of the references.")
      .def_property_readonly(
          "start_point", [](const Motion& m) { return m.Data().m_nStartPoint; },
          "1 when a relative motion starts from its first point, else 0.")
      .def_property_readonly(
          "execute", [](const Motion& m) { return m.Data().m_nExecute; },
          "1 when the motion waits for its event, 0 when it runs at once.")
      .def_property_readonly("setup", &Motion::SetupName, "The setup the motion was made for.")
      .def(
          "__len__", [](const Motion& m) { return m.Data().m_Time.Values().size(); },
          "The number of points.")
      .def(
          "__reduce__",
          [](const Motion&) -> py::object {
            // Without this, pickle's protocols 0 and 1 build the object through pybind11's base
            // type, which ends the interpreter; every protocol now raises instead.
            throw py::type_error(
                "a contouring.Motion cannot be pickled; keep its text() and read it back with "
                "Motion.from_text()");
          },
          "Refuses pickling with TypeError, under every protocol.")
      .def("__repr__", [](const Motion& m) {
        return "<contouring.Motion " +
               std::string(contour::workbench::ContouringTypeKey(m.Type())) + ", " +
               std::to_string(m.Data().m_Time.Values().size()) + " points, " +
               m.Data().m_Time.GetSelectedUnit().Str() + ", " +
               m.Data().m_Reference.GetSelectedUnit().Str() + ">";
      });

  py::class_<Verification>(module, "Verification",
                           "The outcome of verify: whether the replayed code reaches every point "
                           "exactly, what it misses, and the peaks of the commanded profile.")
      .def_readonly("ok", &Verification::ok, "True when every point is reached and the code fits.")
      .def_readonly("tolerance", &Verification::tolerance,
                    "The distance within which a point counts as reached, in reference_unit (0 "
                    "for an exact verification).")
      .def_readonly("points", &Verification::points, "The number of points.")
      .def_readonly("reached", &Verification::reached, "The number of points reached exactly.")
      .def_property_readonly(
          "missed",
          [](const Verification& v) {
            py::list missed;
            for (const contour::workbench::MissReport& miss : v.missed) {
              missed.append(contour::python::MissDict(miss));
            }
            return missed;
          },
          "The points missed: dicts of point, time, want, got, at_unit, want_fixed and "
          "got_fixed.")
      .def_readonly("faults", &Verification::faults,
                    "Faults of the code as a whole: a mode or a length not the motion's.")
      .def_readonly("segments", &Verification::segments, "The number of SEG lines.")
      .def_readonly("duration", &Verification::duration, "The length in time units.")
      .def_readonly("time_unit", &Verification::timeUnit, "The motion's time unit.")
      .def_readonly("reference_unit", &Verification::referenceUnit, "The motion's reference unit.")
      .def_property_readonly(
          "peak_speed",
          [](const Verification& v) { return contour::python::PeakDict(v.peakSpeed); },
          "The largest increment per unit: fixed, iu, value, unit, at_unit, time.")
      .def_property_readonly(
          "peak_acceleration",
          [](const Verification& v) { return contour::python::PeakDict(v.peakAcceleration); },
          "The largest change of increment: fixed, iu, value, unit, at_unit, time.")
      .def_property_readonly(
          "limit_faults",
          [](const Verification& v) {
            return v.limitFaults ? contour::python::LimitFaultList(*v.limitFaults) : py::list();
          },
          "The points and segments over the limits given to verify, judged on the replayed "
          "reference: a list of LimitFault(kind, point, time, value, limit); empty when every "
          "limit holds or none was given.")
      .def(
          "__reduce__",
          [](const Verification&) -> py::object {
            throw py::type_error(
                "a contouring.Verification cannot be pickled; keep the fields you need");
          },
          "Refuses pickling with TypeError, under every protocol.")
      .def("__repr__", [](const Verification& v) {
        return "<contouring.Verification " + std::string(v.ok ? "ok" : "failed") + ", " +
               std::to_string(v.reached) + " of " + std::to_string(v.points) + " points reached>";
      });

  module.def(
      "_motion_from_saved",
      [](const py::tuple& saved) { return Motion::FromState(contour::python::SavedState(saved)); },
      py::arg("state"), "Remakes a pickled motion from what Motion.__reduce__ keeps of it.");
  module.def(
      "verify",
      [](const Motion& motion, const std::optional<std::string>& code,
         const std::optional<double>& tolerance, const py::object& maxSpeed,
         const py::object& maxAccel, const py::object& maxJerk) {
        return contour::python::VerifyMotion(motion, code, {maxSpeed, maxAccel, maxJerk},
                                             tolerance);
      },
      py::arg("motion"), py::arg("code") = py::none(), py::kw_only(),
      py::arg("tolerance") = py::none(), py::arg("max_speed") = py::none(),
      py::arg("max_accel") = py::none(), py::arg("max_jerk") = py::none(),
      "Replays drive code (by default the code translate makes for the motion) the way the "
      "drive executes it and compares every point: exactly, or within tolerance (in the "
      "motion's ref_unit, the last point still exactly). With max_speed, max_accel or max_jerk (as "
      "for Motion.check) the limits are judged on the replayed reference at each point, the "
      "faults in .limit_faults. Raises ValueError for a code line that is refused, a tolerance "
      "below 0 or a limit that cannot be read, MotionError when the motion has no code of its "
      "own.");
  module.def(
      "move",
      [](double distance, const py::object& maxSpeed, const py::object& maxAccel,
         const py::object& maxJerk, const py::object& type,
         const std::optional<std::string>& refUnit, const std::optional<double>& tolerance,
         const std::string& setup) {
        return Motion::Move(distance, {maxSpeed, maxAccel, maxJerk}, type, refUnit, tolerance,
                            setup);
      },
      py::arg("distance"), py::kw_only(), py::arg("max_speed"), py::arg("max_accel"),
      py::arg("max_jerk") = py::none(), py::arg("type") = "position",
      py::arg("ref_unit") = py::none(), py::arg("tolerance") = py::none(),
      py::arg("setup") = "default",
      "Returns the shortest rest-to-rest move from 0 to distance (in ref_unit; for type "
      "\"speed\" the speed the ramp reaches) as contour move writes it: points on the drive's "
      "grid whose code stays within tolerance (in ref_unit; by default 4 counts for a position, "
      "1/64 IU for a speed) of the time-optimal profile under the limits, every limit held on "
      "the points, in at most 1.02 x the optimum + 5 time units. Each limit is a number in "
      "ref_unit per s, s^2, s^3 (one power less for a speed) or a str with a unit; max_jerk may "
      "be left free. Raises ValueError, its message starting with the argument it is about, for "
      "a value that cannot be or limits that no motion on the grid holds.");
  module.def("compress", &contour::python::CompressMotion, py::arg("motion"), py::kw_only(),
             py::arg("tolerance") = py::none(), py::arg("max_lines") = py::none(),
             "Returns (code, report): drive code in the frame translate writes, with few SEG lines "
             "placed anywhere on the drive's grid whose replay stays within tolerance (in the "
             "motion's ref_unit) of every point and ends on the last point exactly, or with at "
             "most max_lines lines and the smallest tolerance the search reaches; the report is "
             "a dict of contour compress --json's fields (lines, lower_bound, max_deviation, "
             "bytes, points, ...). Raises MotionError when the points fail the point check, "
             "ValueError for a request that cannot be met.");
  module.def("replay", &contour::python::ReplayArrays, py::arg("code"), py::arg("motion"),
             "Returns the replayed trajectory's breakpoints as two float64 arrays, times and "
             "references in the motion's units. Raises ValueError for a refused code line.");
  module.def("decode", &Motion::Decode, py::arg("code"), py::arg("rule") = "default",
             py::arg("setup") = "default",
             "Decodes drive code into the Motion of the fewest points whose translate, with the "
             "same rule and setup, gives the code (for code that translate writes, byte for "
             "byte): times and references in IU, a torque or voltage reference in the unit its "
             "REF0 comment names. Raises ValueError, its message starting \"line N: \", for a "
             "code line that cannot be read or code that no motion makes.");
  module.def("compare", &contour::python::CompareMotion, py::arg("motion"), py::arg("times"),
             py::arg("values"), py::arg("lag") = "auto", py::kw_only(),
             py::arg("time_unit") = py::none(), py::arg("ref_unit") = py::none(),
             py::arg("code") = py::none(), py::arg("rule") = "default",
             "Compares a measured trace, times and values (in time_unit and ref_unit, None for "
             "the variables' defaults), with the exact replay of the motion's code (translate's, "
             "or code) as contour compare does: at the lag given in whole time units, or for "
             "\"auto\" at the lag of least RMS error in -1000..1000. Returns a dict of "
             "lag_units, max_error (value, time), rms_error, max_error_raw, rms_error_raw, "
             "samples, time_unit and reference_unit. Raises ValueError for a refused code line, a "
             "sample that is not finite or whose time goes back, or a bad lag.");
  // A failure that Python cannot be handed as it is becomes an exception rather than a crash,
  // and every message reaches Python whole: a byte of it that is not UTF-8 (from a file name or a
  // file's contents) would otherwise leave the exception without its message.
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      if (pointer) {
        std::rethrow_exception(pointer);
      }
    } catch (const std::bad_alloc&) {
      PyErr_SetString(PyExc_MemoryError, "out of memory");
    } catch (const py::value_error& error) {
      PyErr_SetString(PyExc_ValueError, contour::ValidUtf8(error.what()).c_str());
    } catch (const py::builtin_exception& error) {
      error.set_error();
    } catch (const py::error_already_set&) {
      throw;
    } catch (const std::exception& error) {
      PyErr_SetString(PyExc_RuntimeError, contour::ValidUtf8(error.what()).c_str());
    }
  });
}
