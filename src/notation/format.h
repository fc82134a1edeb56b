// printf-style formatting into a string, for the lines the engine writes to its streams.
#pragma once

#include <string>

#if defined(__GNUC__)
#define KV_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define KV_PRINTF_FORMAT(f, a)
#endif

std::string format_text(const char* format, ...) KV_PRINTF_FORMAT(1, 2);
