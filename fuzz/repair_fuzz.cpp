// Any parameter text that reads, repaired as `contour repair` does: a repaired record passes
// the point check and its written text reads back and passes it too; a list that passed before
// is left as it was, and so is a record whose repair is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "model/internal_data.h"
#include "workbench/record_repair.h"

namespace wb = contour::workbench;

namespace {

// The record's values in the units they are held in.
std::vector<double> Values(const CQX_ArrayParameter& parameter) {
  std::vector<double> values;
  for (int i = 0; i < parameter.GetValuesCount(); ++i) {
    values.push_back(parameter.GetValue(i));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CQX_Setup setup;
  CQX_Motion motion;
  CInternalData record(setup, motion);
  CString errors;
  if (record.ReadParameters(CString(std::string(reinterpret_cast<const char*>(data), size)),
                            errors) != 1) {
    return 0;
  }
  int index = 0;
  const bool passedBefore = record.CheckPoints(index).IsEmpty();
  const std::vector<double> times = Values(record.m_Time);
  const std::vector<double> references = Values(record.m_Reference);
  const wb::RecordRepair repair = wb::RepairRecord(record);
  if (!repair.ok() || passedBefore) {
    // Nothing to repair, or nothing that can be: the points stay as they were.
    FUZZ_REQUIRE(passedBefore ? repair.ok() : true);
    FUZZ_REQUIRE(Values(record.m_Time) == times);
    FUZZ_REQUIRE(Values(record.m_Reference) == references);
    if (!repair.ok()) {
      return 0;
    }
  }
  FUZZ_REQUIRE(record.CheckPoints(index).IsEmpty());
  CString written;
  record.WriteParameters(written);
  CQX_Motion again;
  CInternalData reread(setup, again);
  FUZZ_REQUIRE(reread.ReadParameters(written, errors) == 1);
  FUZZ_REQUIRE(reread.CheckPoints(index).IsEmpty());
  FUZZ_REQUIRE(reread.m_Time.GetValuesCount() == record.m_Time.GetValuesCount());
  return 0;
}
