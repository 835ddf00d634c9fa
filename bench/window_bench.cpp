// The benchmark of the editor window on long point lists: each user action as a user takes it,
// in the real window of the Qt backend on the offscreen platform, from the input (a click on a
// button, a mouse move on the graph, a choice in a combo box, OK in the file dialog) until the
// window has drawn what the action changed. The module is loaded as the host loads it, and its
// editor runs modally in the window while the benchmark's loop gives the input.
//
// The reporter adds x_1000 to the results at 10^4, 10^5 and 10^6 points, their time over the time
// at 10^3, and x_3 to the opening of a list, its time over the opening of a 3-point list.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <qcustomplot.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_main.h"
#include "bench/points_text.h"
#include "bench/ratio_reporter.h"
#include "framework/atomic_file.h"
#include "framework/fixed_text.h"
#include "framework/number_scan.h"
#include "framework/qt/qt_backend.h"
#include "framework/ui_backend.h"
#include "host/motion.h"
#include "host/setup.h"
#include "plugin/exports.h"
#include "res/editor_controls.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCaption = "Motion - Contouring";

// The 3-point list whose opening is the measure for the opening of long lists.
constexpr const char* kThreePoints =
    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10 25\r\nTPOS[IU]=0 1000 0\r\nExecute=0\r\n";

// Returns the module's editor entry point; the module stays loaded for the whole run.
EditMotionSequenceFn Editor() {
  static void* handle = dlopen(CONTOURING_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "window_bench: %s\n", dlerror());
    std::exit(2);
  }
  return reinterpret_cast<EditMotionSequenceFn>(dlsym(handle, "EditMotionSequence"));
}

// Returns the seconds from start to end.
double Seconds(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// Lets the window finish what the last input asked for: the graph, drawn at the next turn of
// the event loop, and the paint of the window after it.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// Returns the widget of control id in the editor window.
template <typename Widget = QWidget>
Widget* Control(QWidget* window, int id) {
  return window->findChild<Widget*>(QStringLiteral("control-%1").arg(id));
}

// Clicks widget in its middle with the left button.
void Click(QWidget* widget) {
  const QPointF middle = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(middle);
  QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Sends a mouse event to widget at position.
void Mouse(QWidget* widget, QEvent::Type type, const QPointF& position, bool held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, position, widget->mapToGlobal(position), button,
                    held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Types text over the whole content of the edit, as a user selects all and types.
void TypeInto(QWidget* window, int id, const std::string& text) {
  auto* edit = Control<QLineEdit>(window, id);
  Click(edit);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(edit, &selectAll);
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(text));
  QApplication::sendEvent(edit, &typed);
}

// Returns the shortest text of a value.
std::string Text(double value) {
  std::string text;
  contour::AppendShortest(text, value);
  return text;
}

// Returns the numbers of an entry's value text.
std::vector<double> Numbers(std::string_view values) {
  std::vector<double> numbers;
  const std::string text(values);
  const char* at = text.c_str();
  double value = 0;
  while ((at = contour::ScanNumber(at, value)) != nullptr) {
    numbers.push_back(value);
  }
  return numbers;
}

// The points of a generated list, and the point in its middle that the actions work on.
struct Points {
  std::vector<double> times;
  std::vector<double> references;
  // The first point from the middle on with room for a whole time after it.
  std::size_t middle = 0;
};

// Returns the points of the generated list of count points.
const Points& PointsOf(std::size_t count) {
  static std::map<std::size_t, Points> cache;
  auto [at, added] = cache.try_emplace(count);
  if (added) {
    const std::string& text = PointsText(count);
    at->second.times = Numbers(EntryValues(text, "ATIME[IU]="));
    at->second.references = Numbers(EntryValues(text, "TPOS[IU]="));
    std::size_t middle = count / 2;
    while (middle + 2 < count && at->second.times[middle + 1] - at->second.times[middle] < 3) {
      ++middle;
    }
    at->second.middle = middle;
  }
  return at->second;
}

// Opens the editor window on text, runs session in it once it is on the screen, and closes it
// with Escape, so that nothing is written back.
void RunInWindow(const std::string& text, const std::function<void(QWidget*)>& session) {
  QTimer::singleShot(0, [&session] {
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowTitle() == QLatin1String(kCaption)) {
        window = widget;
      }
    }
    if (window == nullptr) {
      std::fprintf(stderr, "window_bench: the editor window did not open\n");
      std::exit(2);
    }
    session(window);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
  });
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(text);
  Editor()(&setup, &motion, parameters);
}

// Makes point index of the list the current one, through the window: Insert on a point's own
// time makes it current.
void MakeCurrent(QWidget* window, const Points& points, std::size_t index) {
  TypeInto(window, IDC_TIME_EDIT, Text(points.times[index]));
  TypeInto(window, IDC_REFERENCE_EDIT, Text(points.references[index]));
  Click(Control(window, IDC_INSERT_POINT));
  Settle();
}

// Runs the loop of state in the window open on the generated list, with the middle point
// current: prepare runs before each timed step, step is timed with the settling after it.
void TimeSteps(benchmark::State& state, const std::function<void(QWidget*, bool)>& prepare,
               const std::function<void(QWidget*, bool)>& step) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const Points& points = PointsOf(count);
  RunInWindow(PointsText(count), [&](QWidget* window) {
    Settle();
    MakeCurrent(window, points, points.middle);
    bool odd = false;
    for (auto _ : state) {
      odd = !odd;
      prepare(window, odd);
      const Clock::time_point start = Clock::now();
      step(window, odd);
      Settle();
      state.SetIterationTime(Seconds(start, Clock::now()));
    }
  });
}

void NoPreparation(QWidget* /*window*/, bool /*odd*/) {}

// Opening the window on the list until it has drawn it, with the 3-point list at size 3.
void BM_WindowOpen(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string text = count == 3 ? std::string(kThreePoints) : PointsText(count);
  for (auto _ : state) {
    Clock::time_point shown;
    const Clock::time_point start = Clock::now();
    RunInWindow(text, [&shown](QWidget* /*window*/) {
      Settle();
      shown = Clock::now();
    });
    state.SetIterationTime(Seconds(start, shown));
  }
}

// `>>` and `<<` in turns, from the middle point.
void BM_WindowNextPoint(benchmark::State& state) {
  TimeSteps(state, NoPreparation, [](QWidget* window, bool odd) {
    Click(Control(window, odd ? IDC_NEXT_POINT : IDC_PREVIOUS_POINT));
  });
}

// Insert of a point after the middle one; it is removed again, untimed, before the next one.
void BM_WindowInsert(benchmark::State& state) {
  const Points& points = PointsOf(static_cast<std::size_t>(state.range(0)));
  const std::size_t m = points.middle;
  const std::string time = Text(points.times[m] + 1);
  const std::string reference = Text(points.references[m]);
  bool first = true;
  auto prepare = [&](QWidget* window, bool /*odd*/) {
    if (!first) {
      Click(Control(window, IDC_REMOVE_POINT));
      Settle();
    }
    first = false;
    TypeInto(window, IDC_TIME_EDIT, time);
    TypeInto(window, IDC_REFERENCE_EDIT, reference);
  };
  TimeSteps(state, prepare,
            [](QWidget* window, bool /*odd*/) { Click(Control(window, IDC_INSERT_POINT)); });
}

// Update of the middle point, its time between two places in turns.
void BM_WindowUpdate(benchmark::State& state) {
  const Points& points = PointsOf(static_cast<std::size_t>(state.range(0)));
  const std::size_t m = points.middle;
  auto prepare = [&points, m](QWidget* window, bool odd) {
    TypeInto(window, IDC_TIME_EDIT, Text(points.times[m] + (odd ? 1 : 0)));
    TypeInto(window, IDC_REFERENCE_EDIT, Text(points.references[m] + (odd ? 7 : 0)));
  };
  TimeSteps(state, prepare,
            [](QWidget* window, bool /*odd*/) { Click(Control(window, IDC_UPDATE_POINT)); });
}

// Remove of the middle point; it is put back untimed before the next one.
void BM_WindowRemove(benchmark::State& state) {
  const Points& points = PointsOf(static_cast<std::size_t>(state.range(0)));
  const std::size_t m = points.middle;
  bool first = true;
  auto prepare = [&](QWidget* window, bool /*odd*/) {
    if (!first) {
      MakeCurrent(window, points, m);
    }
    first = false;
  };
  TimeSteps(state, prepare,
            [](QWidget* window, bool /*odd*/) { Click(Control(window, IDC_REMOVE_POINT)); });
}

// One mouse move of a dragged point, between two places 20 pixels apart.
void BM_WindowDragStep(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const Points& points = PointsOf(count);
  RunInWindow(PointsText(count), [&](QWidget* window) {
    Settle();
    MakeCurrent(window, points, points.middle);
    auto* graph = Control(window, IDC_GRAPH);
    auto* plot = graph->findChild<QCustomPlot*>(QStringLiteral("plot"));
    // The point's marker is where the mark is drawn: the current point's place on the graph.
    const QPointF from(plot->xAxis->coordToPixel(points.times[points.middle]),
                       plot->yAxis->coordToPixel(points.references[points.middle]));
    Mouse(plot, QEvent::MouseButtonPress, from, true);
    bool odd = false;
    for (auto _ : state) {
      odd = !odd;
      const Clock::time_point start = Clock::now();
      Mouse(plot, QEvent::MouseMove, from + QPointF(0, odd ? -20 : -40), true);
      Settle();
      state.SetIterationTime(Seconds(start, Clock::now()));
    }
    // Back where it began, the drop changes nothing.
    Mouse(plot, QEvent::MouseMove, from, true);
    Mouse(plot, QEvent::MouseButtonRelease, from, false);
    Settle();
  });
}

// The time unit, between IU and ms in turns; each change converts the whole list and fits the
// view to it.
void BM_WindowUnitChange(benchmark::State& state) {
  TimeSteps(state, NoPreparation, [](QWidget* window, bool odd) {
    auto* combo = Control<QComboBox>(window, IDC_TIME_UNITS);
    const int item = combo->findText(odd ? QStringLiteral("ms") : QStringLiteral("IU"));
    combo->setFocus(Qt::MouseFocusReason);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
  });
}

// Import of a file of the list's own points, from OK in the file dialog until the window has
// drawn the imported list.
void BM_WindowImport(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const Points& points = PointsOf(count);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("window_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "points.txt").string();
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) {
    lines += Text(points.times[i]) + ' ' + Text(points.references[i]) + '\n';
  }
  const std::string error = contour::WriteFileAtomically(path, lines);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  RunInWindow(PointsText(count), [&](QWidget* window) {
    Settle();
    for (auto _ : state) {
      Clock::time_point start;
      QTimer::singleShot(0, [&start, &path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
          std::fprintf(stderr, "window_bench: the file dialog did not open\n");
          std::exit(2);
        }
        dialog->selectFile(QString::fromStdString(path));
        start = Clock::now();
        // OK in the file dialog, which checks the chosen file as a user's click does.
        static_cast<QDialog*>(dialog)->accept();
      });
      Click(Control(window, IDC_IMPORT_FROM_FILE));
      Settle();
      state.SetIterationTime(Seconds(start, Clock::now()));
    }
  });
  std::filesystem::remove_all(folder);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(
      benchmark::kMillisecond);
}

BENCHMARK(BM_WindowOpen)->Arg(3)->Apply(Sizes);
BENCHMARK(BM_WindowNextPoint)->Apply(Sizes);
BENCHMARK(BM_WindowInsert)->Apply(Sizes);
BENCHMARK(BM_WindowUpdate)->Apply(Sizes);
BENCHMARK(BM_WindowRemove)->Apply(Sizes);
BENCHMARK(BM_WindowDragStep)->Apply(Sizes);
BENCHMARK(BM_WindowUnitChange)->Apply(Sizes);
BENCHMARK(BM_WindowImport)->Apply(Sizes);

// The console table with x_1000 and x_3 added: a result's time over that of the same action at
// 10^3 points, and over that of a 3-point list.
class RatioReporter : public contour::bench::RatioReporter {
 public:
  using contour::bench::RatioReporter::RatioReporter;

 protected:
  void AddRatios(Run& run, double milliseconds) override {
    const std::string& name = run.run_name.function_name;
    const std::string& size = run.run_name.args;
    if (size == "10000" || size == "100000" || size == "1000000") {
      AddRatio(run, milliseconds, name, "1000", "x_1000");
    }
    if (size != "3") {
      AddRatio(run, milliseconds, name, "3", "x_3");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The window needs no display: the offscreen platform draws it all the same.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char error[256] = {};
  contour::IUiBackend* backend =
      CreateQtBackend(&argc, argv, error, static_cast<int>(sizeof error));
  if (backend == nullptr) {
    std::fprintf(stderr, "window_bench: %s\n", error);
    return 2;
  }
  contour::SetUiBackend(backend);
  const int result = RunBenchmarks<RatioReporter>(argc, argv);
  contour::SetUiBackend(nullptr);
  delete backend;
  return result;
}
