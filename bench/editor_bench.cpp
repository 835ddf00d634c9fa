// The benchmark of the editor dialog on long point lists: inserting, updating, removing and
// dragging a point in the middle, changing the time or the reference unit, and importing a
// text file of "time reference" lines. The real CEditorDlg runs modally on a backend of this
// program, whose RunModal starts the dialog and then runs the benchmark's loop against it with
// the calls a user's actions turn into: clicks, typed text, focus, a drag on the graph and the
// combo's selection notice. Nothing is drawn, so the figures are those of the dialog's logic.
//
// Beside the import runs its floor: reading the same file whole and parsing its numbers with
// std::from_chars, the least that any import has to do. The import reports x_floor, its time over
// the floor's, from the two run in turns; the reporter adds x_tenth to every result, its time over
// that of a tenth of the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_main.h"
#include "bench/points_text.h"
#include "bench/ratio_reporter.h"
#include "editor/editor_dlg.h"
#include "framework/atomic_file.h"
#include "framework/dialog_template.h"
#include "framework/fixed_text.h"
#include "framework/ui_backend.h"
#include "framework/window_styles.h"
#include "host/motion.h"
#include "host/setup.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"

namespace {

// The editor finds its dialog template by id, as it does in the module, so the program
// registers it for its whole run.
const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

// The controls of the editor dialog that the benchmarks use.

// A backend without a display that runs one session of code against the dialog, in place of a
// user. Message boxes are answered with OK and counted, since an operation that shows one did
// not do what the benchmark meant; the open-file dialog answers with the file set beforehand.
class CBenchBackend : public contour::IUiBackend {
 public:
  // Takes the session that RunModal runs once the dialog is initialised.
  explicit CBenchBackend(std::function<void()> session) : m_Session(std::move(session)) {}

  // Starts the dialog, runs the session against it, and closes it with Cancel, so that the
  // parameter text is not written back: writing is not one of the measured operations.
  void RunModal(CDialog& dialog) override {
    dialog.StartModal();
    m_Session();
    if (!dialog.IsEnded()) {
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  }

  // Counts the message and keeps its text for the error report; returns OK.
  int MessageBox(CWnd* /*owner*/, const CString& text, UINT /*type*/) override {
    ++m_nMessages;
    m_strLastMessage = text.Str();
    return IDOK;
  }

  // Answers with the file set in m_strPath, or cancels when none is set.
  bool OpenFile(CWnd* /*owner*/, const CString& /*filter*/, DWORD /*flags*/,
                CString& path) override {
    if (m_strPath.empty()) {
      return false;
    }
    path = CString(m_strPath);
    return true;
  }

  // Nothing is painted, so a window's change of state needs no work.
  void Invalidate(CWnd& /*window*/) override {}
  // Nothing is painted, so a change of focus needs no work.
  void FocusChanged(CWnd& /*window*/) override {}

  // The path that OpenFile answers with; empty answers with a cancel.
  std::string m_strPath;
  // How many message boxes the dialog showed.
  int m_nMessages = 0;
  // The text of the last message box, for the error report.
  std::string m_strLastMessage;

 private:
  // The code that stands in for the user while the dialog runs.
  std::function<void()> m_Session;
};

// Splits space-separated numbers into their texts.
std::vector<std::string_view> SplitWords(std::string_view values) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < values.size()) {
    const std::size_t space = values.find(' ', at);
    const std::size_t end = space == std::string_view::npos ? values.size() : space;
    if (end > at) {
      words.push_back(values.substr(at, end - at));
    }
    at = end + 1;
  }
  return words;
}

// The import files of the run, one per line count, removed when the program ends.
class CImportFiles {
 public:
  CImportFiles() = default;
  CImportFiles(const CImportFiles&) = delete;
  CImportFiles& operator=(const CImportFiles&) = delete;

  // Removes the files written, so that the run leaves nothing behind in the temporary folder.
  ~CImportFiles() {
    for (const auto& [count, path] : m_Paths) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  }

  // Returns the path of the file of count lines, writing it the first time; its lines are the
  // points of the generated list, "time reference" in internal units, ending in a line feed.
  // Returns an empty path when the file cannot be written.
  const std::string& PathFor(std::size_t count) {
    auto found = m_Paths.find(count);
    if (found != m_Paths.end()) {
      return found->second;
    }
    const std::string& text = PointsText(count);
    const std::vector<std::string_view> times = SplitWords(EntryValues(text, "ATIME[IU]="));
    const std::vector<std::string_view> positions = SplitWords(EntryValues(text, "TPOS[IU]="));
    std::string lines;
    lines.reserve(count * 18);
    for (std::size_t k = 0; k < times.size() && k < positions.size(); ++k) {
      lines += times[k];
      lines += ' ';
      lines += positions[k];
      lines += '\n';
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("contouring_editor_bench_" + std::to_string(getpid()) +
                                        "_" + std::to_string(count) + ".txt");
    std::string written = path.string();
    if (!contour::WriteFileAtomically(written, lines).empty()) {
      written.clear();
    }
    return m_Paths.emplace(count, std::move(written)).first->second;
  }

 private:
  // The file of each line count.
  std::map<std::size_t, std::string> m_Paths;
};

// Returns the import files of the run.
CImportFiles& ImportFiles() {
  static CImportFiles files;
  return files;
}

// Returns the shortest text of a value, as the editor shows values.
CString NumberText(double value) {
  std::string text;
  contour::AppendShortest(text, value);
  return CString(std::move(text));
}

// Types text into an edit as the user does: the edit takes the focus, then its text.
void Type(CEditorDlg& dialog, int id, const CString& text) {
  CWnd* edit = dialog.GetDlgItem(id);
  edit->SetFocus();
  edit->SetWindowText(text);
}

// Types a point into the two edits and clicks a button, as the user inserts or updates one.
void EnterPoint(CEditorDlg& dialog, const CString& time, const CString& reference, int button) {
  Type(dialog, IDC_TIME_EDIT, time);
  Type(dialog, IDC_REFERENCE_EDIT, reference);
  dialog.ClickControl(button);
}

// A point in the middle of the list, with room for a time between it and the next point.
struct MiddlePoint {
  int index = -1;        // Its index, or -1 when the list has no such point.
  double time = 0;       // Its time, in the selected unit.
  double reference = 0;  // Its reference, in the selected unit.
};

// Returns the first point from the middle of the list on that is at least two time units
// before the next one, so that its time plus one lies strictly between its neighbours. Its
// index stays below 65536, the largest that the graph's notice can carry.
MiddlePoint FindMiddlePoint(const CEditorDlg& dialog) {
  const CQX_ArrayParameter& times = dialog.m_Data.m_Time;
  const int count = times.GetValuesCount();
  for (int i = count / 2; i + 1 < count && i < 65536; ++i) {
    if (i > 0 && times.GetValue(i + 1) - times.GetValue(i) >= 2) {
      return {i, times.GetValue(i), dialog.m_Data.m_Reference.GetValue(i)};
    }
  }
  return {};
}

// Makes the middle point the current one without changing the list: inserting a point at a
// time that the list holds already writes its reference and shows it.
void ShowPoint(CEditorDlg& dialog, const MiddlePoint& point) {
  EnterPoint(dialog, NumberText(point.time), NumberText(point.reference), IDC_INSERT_POINT);
}

// Runs a session against a modal editor on the generated list of count points and reports a
// failure of the run through the state: a dialog that does not open, a message box, or a
// session that found the list not as it expected (it returns its complaint, or an empty
// string). Every benchmark ends with the list at count points; that is checked too.
void RunEditor(benchmark::State& state, std::size_t count, const std::string& importPath,
               const std::function<std::string(CEditorDlg&)>& session) {
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(PointsText(count));
  CEditorDlg dialog(setup, motion, parameters, nullptr);
  std::string complaint;
  CBenchBackend backend([&] { complaint = session(dialog); });
  backend.m_strPath = importPath;
  contour::SetUiBackend(&backend);
  const INT_PTR result = dialog.DoModal();
  contour::SetUiBackend(nullptr);
  if (result < 0) {
    state.SkipWithError("the editor dialog does not open: is its template registered?");
  } else if (!complaint.empty()) {
    state.SkipWithError(complaint.c_str());
  } else if (backend.m_nMessages != 0) {
    const std::string text = "the editor showed a message: " + backend.m_strLastMessage;
    state.SkipWithError(text.c_str());
  } else if (static_cast<std::size_t>(dialog.m_Data.m_Time.GetValuesCount()) != count ||
             static_cast<std::size_t>(dialog.m_Data.m_Reference.GetValuesCount()) != count) {
    state.SkipWithError("the list did not keep its length");
  }
}

// Inserts a point in the middle: the two edits typed and Insert clicked. The point inserted
// is removed again with the clock paused, so that every insertion meets the same list.
void BM_EditorInsert(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  RunEditor(state, count, {}, [&](CEditorDlg& dialog) -> std::string {
    const MiddlePoint point = FindMiddlePoint(dialog);
    if (point.index < 0) {
      return "the list has no room for a point in the middle";
    }
    const CString time = NumberText(point.time + 1);
    const CString reference = NumberText(point.reference + 1);
    for (auto _ : state) {
      EnterPoint(dialog, time, reference, IDC_INSERT_POINT);
      state.PauseTiming();
      const bool inserted = dialog.m_nCurPoint == point.index + 1 &&
                            dialog.m_Data.m_Time.GetValuesCount() == static_cast<int>(count) + 1;
      dialog.ClickControl(IDC_REMOVE_POINT);
      state.ResumeTiming();
      if (!inserted) {
        return "the insertion did not land after the middle point";
      }
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations());
}

// Removes a point in the middle: Remove clicked on the current point. The point is put back
// with the clock paused (Insert, which also makes it the current one again).
void BM_EditorRemove(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  RunEditor(state, count, {}, [&](CEditorDlg& dialog) -> std::string {
    const MiddlePoint point = FindMiddlePoint(dialog);
    if (point.index < 0) {
      return "the list has no room for a point in the middle";
    }
    const CString time = NumberText(point.time);
    const CString reference = NumberText(point.reference);
    ShowPoint(dialog, point);
    for (auto _ : state) {
      dialog.ClickControl(IDC_REMOVE_POINT);
      state.PauseTiming();
      const bool removed = dialog.m_Data.m_Time.GetValuesCount() == static_cast<int>(count) - 1;
      EnterPoint(dialog, time, reference, IDC_INSERT_POINT);
      const bool shown = dialog.m_nCurPoint == point.index;
      state.ResumeTiming();
      if (!removed || !shown) {
        return "the removal or the putting back did not work on the middle point";
      }
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations());
}

// Updates the middle point: the two edits typed and Update clicked. The time and the
// reference alternate between two values, both between the neighbours, so that every
// iteration changes the point and the list keeps its length without any undo.
void BM_EditorUpdate(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  RunEditor(state, count, {}, [&](CEditorDlg& dialog) -> std::string {
    const MiddlePoint point = FindMiddlePoint(dialog);
    if (point.index < 0) {
      return "the list has no room for a point in the middle";
    }
    const CString times[2] = {NumberText(point.time + 1), NumberText(point.time)};
    const CString references[2] = {NumberText(point.reference + 1), NumberText(point.reference)};
    ShowPoint(dialog, point);
    int turn = 0;
    for (auto _ : state) {
      EnterPoint(dialog, times[turn], references[turn], IDC_UPDATE_POINT);
      if (dialog.m_Data.m_Time.GetValue(point.index) != point.time + 1 - turn) {
        return "the update did not reach the middle point";
      }
      turn ^= 1;
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations());
}

// Drags the middle point on the graph: the graph writes the curves and tells the dialog, which
// takes the point into the list. The point alternates between two places, as in the update.
void BM_EditorDrag(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  RunEditor(state, count, {}, [&](CEditorDlg& dialog) -> std::string {
    const MiddlePoint point = FindMiddlePoint(dialog);
    CWnd* graph = dialog.GetDlgItem(IDC_GRAPH);
    if (point.index < 0 || graph == nullptr) {
      return "the list has no room for a point in the middle, or the dialog has no graph";
    }
    int turn = 0;
    for (auto _ : state) {
      const double shift = turn == 0 ? 1 : 0;
      if (!graph->OnUserDrag(point.index, point.time + shift, point.reference + shift) ||
          dialog.m_Data.m_Time.GetValue(point.index) != point.time + shift) {
        return "the drag did not reach the middle point";
      }
      turn ^= 1;
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations());
}

// Changes a unit in a combo as the user does: the combo takes the focus, its choice changes,
// and the dialog gets CBN_SELENDOK. The choice alternates between the unit the list is in and
// the next one, so that every iteration converts the whole list and the list keeps its length.
void RunUnitChange(benchmark::State& state, int comboId) {
  const auto count = static_cast<std::size_t>(state.range(0));
  RunEditor(state, count, {}, [&](CEditorDlg& dialog) -> std::string {
    CWnd* combo = dialog.GetDlgItem(comboId);
    if (combo == nullptr || combo->GetCount() < 2 || combo->GetCurSel() < 0) {
      return "the unit combo has fewer than two units";
    }
    const CQX_ArrayParameter& parameter =
        comboId == IDC_TIME_UNITS ? dialog.m_Data.m_Time : dialog.m_Data.m_Reference;
    const int units[2] = {(combo->GetCurSel() + 1) % combo->GetCount(), combo->GetCurSel()};
    int turn = 0;
    for (auto _ : state) {
      combo->SetFocus();
      combo->SetCurSel(units[turn]);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(comboId), CBN_SELENDOK), 0);
      if (parameter.GetSelectedUnitIndex() != units[turn]) {
        return "the unit change did not reach the list";
      }
      turn ^= 1;
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations());
}

// Changes the time unit (the combo IDC_TIME_UNITS).
void BM_EditorTimeUnit(benchmark::State& state) {
  RunUnitChange(state, IDC_TIME_UNITS);
}

// Changes the reference unit (the combo IDC_REFERENCE_UNITS).
void BM_EditorReferenceUnit(benchmark::State& state) {
  RunUnitChange(state, IDC_REFERENCE_UNITS);
}

// The floor of the import: the file read whole with read() into one buffer and its numbers
// parsed with std::from_chars into the two lists of an import, times and references, reserved
// for them first. Returns whether it read exactly the expected count of numbers, so that a floor
// that read less than the import does not pass unnoticed.
bool ReadFloor(const std::string& path, std::size_t numbers) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) {
      close(fd);
    }
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::unique_ptr<char[]> data(new char[size]);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t chunk = read(fd, data.get() + got, size - got);
    if (chunk <= 0) {
      break;
    }
    got += static_cast<std::size_t>(chunk);
  }
  close(fd);
  std::vector<double> lists[2];
  lists[0].reserve(numbers / 2);
  lists[1].reserve(numbers / 2);
  std::size_t read = 0;
  const char* p = data.get();
  const char* const end = p + got;
  for (;;) {
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
      ++p;
    }
    double v = 0;
    const auto [stop, error] = std::from_chars(p, end, v);
    if (stop == p || error != std::errc()) {
      break;
    }
    lists[read % 2].push_back(v);
    ++read;
    p = stop;
  }
  benchmark::DoNotOptimize(lists[0].data());
  benchmark::DoNotOptimize(lists[1].data());
  return got == size && read == numbers;
}

// Imports a file of count lines into a dialog that holds count points: Import clicked, the
// backend answers the open-file dialog with the file, and the list is replaced by its points.
// The file holds the points of the list itself, so the list keeps its length.
//
// After each import, with the clock paused, the floor reads the same file, and both are timed
// with a steady clock: x_floor is the sum of the import times over that of the floor times.
// Taken in pairs, the two meet the same load of the machine, which a ratio of two separate
// benchmarks on a shared machine does not ensure.
void BM_EditorImport(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& path = ImportFiles().PathFor(count);
  if (path.empty()) {
    state.SkipWithError("cannot write the import file");
    return;
  }
  std::chrono::steady_clock::duration importTime{};
  std::chrono::steady_clock::duration floorTime{};
  RunEditor(state, count, path, [&](CEditorDlg& dialog) -> std::string {
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      dialog.ClickControl(IDC_IMPORT_FROM_FILE);
      const auto imported = std::chrono::steady_clock::now();
      state.PauseTiming();
      const bool complete = dialog.m_Data.m_Time.GetValuesCount() == static_cast<int>(count);
      const auto floorStart = std::chrono::steady_clock::now();
      const bool floorRead = ReadFloor(path, 2 * count);
      floorTime += std::chrono::steady_clock::now() - floorStart;
      importTime += imported - start;
      state.ResumeTiming();
      if (!complete || !floorRead) {
        return "the import or the floor did not read every line";
      }
    }
    return {};
  });
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (floorTime.count() > 0) {
    state.counters["x_floor"] =
        static_cast<double>(importTime.count()) / static_cast<double>(floorTime.count());
  }
}

// The floor of the import of count lines on its own.
void BM_ImportFloor(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& path = ImportFiles().PathFor(count);
  if (path.empty()) {
    state.SkipWithError("cannot write the import file");
    return;
  }
  for (auto _ : state) {
    if (!ReadFloor(path, 2 * count)) {
      state.SkipWithError("the import file does not read back");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EditorInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRemove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorDrag)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorTimeUnit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorReferenceUnit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The console reporter, with x_tenth added: a result's time over that at a tenth of its size.
// Sizes run from small to large, so the time at a tenth of the size is known when a result
// arrives.
class RatioReporter : public contour::bench::RatioReporter {
 public:
  using contour::bench::RatioReporter::RatioReporter;

 protected:
  void AddRatios(Run& run, double milliseconds) override {
    const std::string& size = run.run_name.args;
    if (size.size() > 1 && size.back() == '0') {
      AddRatio(run, milliseconds, run.run_name.function_name, size.substr(0, size.size() - 1),
               "x_tenth");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks<RatioReporter>(argc, argv);
}
