#ifndef PINCOMP_DRIVER_FORMAT_H_
#define PINCOMP_DRIVER_FORMAT_H_

#include <cstdarg>
#include <string>

namespace pincomp {

/// The text that a printf-style `format` gives with `args`, of any length.
std::string VFormat(const char* format, va_list args);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_FORMAT_H_
