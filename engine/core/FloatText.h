// Reads decimal floating-point text exactly as std::from_chars does (std::chars_format::general), also on
// standard libraries whose from_chars has no floating-point overloads (the NDK's libc++).
#pragma once

#include <charconv>

namespace engine {

// The syntax is from_chars's, whatever the process's locale: an optional '-' (no '+', no leading white
// space), digits with an optional '.', an optional exponent ('e' or 'E', an optional sign, digits; an 'e'
// without digits is left unread), or "inf", "infinity", "nan", "nan(chars)" in any case; no hexadecimal.
// The result is rounded to nearest, ties to even. A number whose magnitude rounds to infinity or to zero
// gives std::errc::result_out_of_range with ptr past it; on any error value is left as it was.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The reading FromChars falls back on where the library has no floating-point from_chars: the same results
// from exact integer arithmetic, on every library (the tests compare it with from_chars).
std::from_chars_result PortableFromChars(const char* first, const char* last, float& value);
std::from_chars_result PortableFromChars(const char* first, const char* last, double& value);

}  // namespace engine
