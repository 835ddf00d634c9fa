// The verification of replayed drive code against the points of its motion.
#include "workbench/verify.h"

#include <cstdlib>

#include "framework/file_read.h"

namespace contour::workbench {

namespace {

ReplayMode ModeOfType(int type) {
  switch (type) {
    case 0:
      return ReplayMode::kPosition;
    case 1:
      return ReplayMode::kSpeed;
    case 2:
      return ReplayMode::kTorque;
    case 3:
      return ReplayMode::kVoltage;
    default:
      return ReplayMode::kNone;
  }
}

std::int64_t Magnitude(std::int64_t value) {
  return value < 0 ? -value : value;
}

}  // namespace

const char* ModeName(ReplayMode mode) {
  switch (mode) {
    case ReplayMode::kPosition:
      return "PC";
    case ReplayMode::kSpeed:
      return "SC";
    case ReplayMode::kTorque:
      return "TC";
    case ReplayMode::kVoltage:
      return "VC";
    default:
      return "none";
  }
}

namespace {

// Adds the faults of the code as a whole: a mode, a start line, an execute line or a length
// that is not the motion's.
void AddCodeFaults(const MotionPoints& points, const Replay& replay, Verification& result) {
  const ReplayMode wanted = ModeOfType(points.type);
  if (replay.mode != wanted) {
    result.faults.push_back(std::string("the code's mode is ") + ModeName(replay.mode) +
                            ", the motion's is " + ModeName(wanted));
  }
  const bool relative = points.type == 0 || points.type == 1;
  const bool startLineWanted = relative && points.startPoint == 0;
  if (replay.startsFromActual != startLineWanted) {
    result.faults.push_back(
        startLineWanted ? "the code has no TUM1 line, the motion starts from the actual "
                          "reference"
                        : "the code has a TUM1 line, the motion starts from its first point");
  }
  if (replay.executesOnEvent != (points.execute == 1)) {
    result.faults.push_back(
        points.execute == 1 ? "the code executes at once (UPD), the motion on its event"
                            : "the code waits for an event (UPD!), the motion executes at once");
  }
  const std::size_t count = points.unitTimes.size();
  if (count > 0) {
    const std::int64_t length = points.unitTimes.back() - points.unitTimes.front();
    if (replay.duration != length) {
      result.faults.push_back("the code lasts " + std::to_string(replay.duration) +
                              " units, the motion " + std::to_string(length) + " units");
    }
  }
}

// Returns whether a replayed value is within tolerance of the wanted one; the last point must be
// reached exactly.
bool Within(std::int64_t got, std::int64_t want, std::int64_t tolerance) {
  const std::int64_t off = got - want;
  return off >= -tolerance && off <= tolerance;
}

// Compares one point with the replayed reference and counts it as reached or missed.
void ComparePoint(const MotionPoints& points, std::size_t k, std::int64_t time, std::int64_t got,
                  Verification& result) {
  const bool last = k + 1 == points.fixedReferences.size();
  if (Within(got, points.fixedReferences[k], last ? 0 : result.tolerance)) {
    ++result.reached;
  } else {
    result.missed.push_back({k, time, points.fixedReferences[k], got});
  }
}

// Keeps the peaks of the commanded profile up to date with one segment's increment after
// another, and gives them to a result at the end.
class PeakFinder {
 public:
  void Add(const Breakpoint& start) {
    const std::int64_t increment = Magnitude(start.increment);
    if (increment > m_nLargestIncrement) {
      m_nLargestIncrement = increment;
      m_Increment = {start.increment, start.time};
    }
    if (m_bAny) {
      const std::int64_t change = start.increment - m_Previous;
      if (Magnitude(change) > m_nLargestChange) {
        m_nLargestChange = Magnitude(change);
        m_Change = {change, start.time};
      }
    }
    m_Previous = start.increment;
    m_bAny = true;
  }

  // Gives the peaks found to the result.
  void Store(Verification& result) const {
    result.peakIncrement = m_Increment;
    result.peakChange = m_Change;
  }

 private:
  std::int64_t m_Previous = 0;
  bool m_bAny = false;
  // The peaks so far and their magnitudes.
  Peak m_Increment;
  Peak m_Change;
  std::int64_t m_nLargestIncrement = 0;
  std::int64_t m_nLargestChange = 0;
};

// Compares the points with the replay as it reads the segments. The points must be in time
// order, so that each is passed once; the walk along kept breakpoints serves any other list.
class PointComparer final : public SegmentObserver {
 public:
  PointComparer(const MotionPoints& points, Verification& result)
      : m_Points(points),
        m_Result(result),
        m_pTimes(points.unitTimes.data()),
        m_pReferences(points.fixedReferences.data()),
        m_nCount(points.unitTimes.size()),
        m_nStart(points.unitTimes.empty() ? 0 : points.unitTimes.front()),
        m_nTolerance(result.tolerance) {}

  void OnSegments(const ReplayedSegment* segments, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      const Breakpoint& start = segments[i].start;
      // The points before the segment's end, at most one in most code, in time units from the
      // first point's time.
      const std::int64_t end = start.time + segments[i].units + m_nStart;
      for (; m_Next < m_nCount && m_pTimes[m_Next] < end; ++m_Next) {
        const std::int64_t time = m_pTimes[m_Next] - m_nStart;
        const std::int64_t got = time <= start.time
                                     ? start.reference
                                     : start.reference + (time - start.time) * start.increment;
        if (Within(got, m_pReferences[m_Next], m_Next + 1 == m_nCount ? 0 : m_nTolerance)) {
          ++m_nReached;
        } else {
          Miss(m_Next, time, got);
        }
      }
      m_Peaks.Add(start);
    }
  }

  void OnEnd(const Breakpoint& end) override {
    // Every point left is at or past the end, where the reference stays.
    for (; m_Next < m_nCount; ++m_Next) {
      const std::int64_t time = m_pTimes[m_Next] - m_nStart;
      if (Within(end.reference, m_pReferences[m_Next], m_Next + 1 == m_nCount ? 0 : m_nTolerance)) {
        ++m_nReached;
      } else {
        Miss(m_Next, time, end.reference);
      }
    }
  }

  // Adds the points reached so far and the peaks to the result.
  void Finish() {
    m_Result.reached += m_nReached;
    m_Peaks.Store(m_Result);
  }

 private:
  // Counts point k, at time, as missed with the replayed reference got.
  [[gnu::noinline]] void Miss(std::size_t k, std::int64_t time, std::int64_t got) {
    ComparePoint(m_Points, k, time, got, m_Result);
  }

  const MotionPoints& m_Points;
  Verification& m_Result;
  // The points' times in units and references in 16.16, read where they lie: the comparison runs
  // once a SEG line.
  const std::int64_t* m_pTimes;
  const std::int64_t* m_pReferences;
  std::size_t m_nCount;
  std::int64_t m_nStart;
  std::int64_t m_nTolerance;
  std::size_t m_Next = 0;
  std::size_t m_nReached = 0;
  PeakFinder m_Peaks;
};

bool InTimeOrder(const std::vector<std::int64_t>& times) {
  for (std::size_t k = 1; k < times.size(); ++k) {
    if (times[k] < times[k - 1]) {
      return false;
    }
  }
  return true;
}

}  // namespace

Verification VerifyReplay(const MotionPoints& points, const Replay& replay,
                          std::int64_t tolerance) {
  Verification result;
  result.tolerance = tolerance;
  const std::size_t count = points.unitTimes.size();
  result.points = count;
  AddCodeFaults(points, replay, result);
  // The points are in time order in any list that passed the point check, so one walk along the
  // breakpoints finds each point's segment; a point earlier than the one before starts over.
  const std::vector<Breakpoint>& breaks = replay.breakpoints;
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t time = points.unitTimes[k] - points.unitTimes.front();
    std::int64_t got = 0;
    if (breaks.empty()) {
      got = replay.initialReference;
    } else {
      if (at > 0 && breaks[at].time > time) {
        at = 0;
      }
      while (at + 1 < breaks.size() && breaks[at + 1].time <= time) {
        ++at;
      }
      const Breakpoint& from = breaks[at];
      got =
          time <= from.time ? from.reference : from.reference + (time - from.time) * from.increment;
    }
    ComparePoint(points, k, time, got, result);
  }
  // The last breakpoint marks the end and commands nothing.
  PeakFinder peaks;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    peaks.Add(breaks[i]);
  }
  peaks.Store(result);
  return result;
}

namespace {

// Counts what the comparer found into a verification of well-formed code, or empties it for
// code that was refused.
void FinishVerification(const MotionPoints& points, PointComparer& comparer, VerifiedCode& out) {
  comparer.Finish();
  if (!out.replayed.ok()) {
    const std::int64_t tolerance = out.verification.tolerance;
    out.verification = Verification();
    out.verification.tolerance = tolerance;
    return;
  }
  out.verification.points = points.unitTimes.size();
  AddCodeFaults(points, out.replayed.replay, out.verification);
}

// Replays code and compares the points against its kept breakpoints, for a list out of time
// order (given code does not need the point check).
VerifiedCode VerifyUnordered(const MotionPoints& points, std::string_view code,
                             bool keepBreakpoints, std::int64_t tolerance) {
  VerifiedCode out;
  out.verification.tolerance = tolerance;
  out.replayed = ReplayCode(code, nullptr, true, points.range);
  if (out.replayed.ok()) {
    out.verification = VerifyReplay(points, out.replayed.replay, tolerance);
  }
  if (!keepBreakpoints) {
    std::vector<Breakpoint>().swap(out.replayed.replay.breakpoints);
  }
  return out;
}

}  // namespace

VerifiedCode VerifyCode(const MotionPoints& points, std::string_view code, bool keepBreakpoints,
                        std::int64_t tolerance) {
  if (!InTimeOrder(points.unitTimes)) {
    return VerifyUnordered(points, code, keepBreakpoints, tolerance);
  }
  VerifiedCode out;
  out.verification.tolerance = tolerance;
  PointComparer comparer(points, out.verification);
  out.replayed = ReplayCode(code, &comparer, keepBreakpoints, points.range);
  FinishVerification(points, comparer, out);
  return out;
}

VerifiedCode VerifyCodeInPieces(const MotionPoints& points, const CodeSource& read,
                                bool keepBreakpoints, std::string& readError,
                                std::int64_t tolerance) {
  if (!InTimeOrder(points.unitTimes)) {
    // Points out of time order are compared along kept breakpoints, after the whole code is
    // read; the code is then held whole, to the limit of an input read whole.
    std::string code;
    bool tooLarge = false;
    readError = read([&code, &tooLarge](std::string_view piece) {
      if (tooLarge || code.size() + piece.size() > kMaxInputBytes) {
        tooLarge = true;
        std::string().swap(code);
        return;
      }
      code.append(piece);
    });
    if (readError.empty() && tooLarge) {
      readError = TooLargeMessage("the code", kMaxInputBytes) +
                  ", which is held whole to replay against points out of time order";
    }
    return readError.empty() ? VerifyUnordered(points, code, keepBreakpoints, tolerance)
                             : VerifiedCode();
  }
  VerifiedCode out;
  out.verification.tolerance = tolerance;
  PointComparer comparer(points, out.verification);
  PieceReplay replay(&comparer, keepBreakpoints, points.range);
  readError = read([&replay](std::string_view piece) { replay.Read(piece); });
  if (!readError.empty()) {
    return VerifiedCode();
  }
  out.replayed = replay.Finish();
  FinishVerification(points, comparer, out);
  return out;
}

}  // namespace contour::workbench
