// libFuzzer target for the command-line tool's number parser: the input is
// the text of one field, any bytes. Checked: parse_number gives what strtod
// gives for exactly those bytes (the same status, and the same bits for a
// number, NaN's sign and payload included), with the field followed by a
// NUL and by a blank, the two ends the reader passes.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include "cli/parse_number.h"
}

namespace {

enum parsed_number strtod_reading(const char* text, size_t length, double* value) {
  char* end;
  if (length == 0) return NUMBER_NONE;
  errno = 0;
  *value = std::strtod(text, &end);
  if (end != text + length) return NUMBER_NONE;
  if (errno == ERANGE && std::fabs(*value) == HUGE_VAL) return NUMBER_OVERFLOW;
  return NUMBER_READ;
}

void compare(const std::vector<char>& text, size_t length) {
  double got = 0, want = 0;
  const enum parsed_number status = parse_number(text.data(), length, &got);
  const enum parsed_number want_status = strtod_reading(text.data(), length, &want);
  if (status != want_status ||
      (status != NUMBER_NONE && std::memcmp(&got, &want, sizeof got) != 0)) {
    std::fprintf(stderr, "fuzz_parse_number: '%.*s': status %d %a, strtod %d %a\n",
                 static_cast<int>(length), text.data(), status, got, want_status, want);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  compare(text, size);
  text.back() = ' ';
  text.push_back('\0');
  compare(text, size);
  return 0;
}
