// String tables: any bytes as a PO file, read leniently (as the game does)
// and strictly (as the checks do). Every entry kept must be one the strict
// reader agrees with when the file has no fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/po_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const std::vector<ky::PoEntry> entries = ky::ParsePoEntries(text, "fuzz.po", problems);
  auto strict = ky::ParsePo(text, "fuzz.po");
  if (problems.empty() != strict.ok()) std::abort();
  if (strict && strict->entries.size() != entries.size()) std::abort();
  for (const std::string& p : problems)
    if (p.rfind("fuzz.po:", 0) != 0) std::abort();  // every fault names its place
  return 0;
}
