#pragma once

#include <cstdlib>
#include <string>

// Whether this process runs with FAKEUVC_FAULT set to exactly `fault`: the
// fault suites skip themselves otherwise.
inline bool faultIs(const char* fault) {
  const char* set = std::getenv("FAKEUVC_FAULT");
  return set != nullptr && std::string(set) == fault;
}
