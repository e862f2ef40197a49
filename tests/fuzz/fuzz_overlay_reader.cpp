// Fuzzes the overlay parameter file reader on a file's contents in memory.
//
// Besides crashes and sanitizer reports it checks that the contents read the
// same whether they come whole or a few bytes at a time, as a file streams
// through the reader, and that whatever was read survives a save and a
// second reading unchanged: the reader and the writer agree on every value
// they can hold.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "params/parameter_files.h"
#include "tests/fuzz/reader_input.h"

namespace {

OverlayRecords startValues() {
  OverlayRecords records;
  for (const NumericValueInfo& row : numericValueTable()) numericValue(records, row.value) = row.startValue;
  return records;
}

bool sameValues(const OverlayRecords& a, const OverlayRecords& b) {
  for (const NumericValueInfo& row : numericValueTable())
    if (numericValue(a, row.value) != numericValue(b, row.value)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OverlayRecords plain = startValues();
  readOverlayParameters(whole(data, size), plain);

  OverlayRecords streamed = startValues();
  readOverlayParameters(inPieces(data, size), streamed);
  if (!sameValues(plain, streamed)) std::abort();

  const std::string saved = formatOverlayParameters(plain);
  OverlayRecords reread;  // all zero: every value must come from the saved text
  readOverlayParameters(NumberReader(saved), reread);
  if (!sameValues(plain, reread)) std::abort();
  return 0;
}
