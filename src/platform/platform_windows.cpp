// Windows: the performance counter as clock, the console and pipe tests for pending input,
// Sleep, and unbuffered binary standard streams.
#include "platform/platform.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

clock_ms_t counter_ms() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  // count * 1000 / frequency, split so that the product cannot overflow.
  const LONGLONG c = count.QuadPart;
  return clock_ms_t(c / frequency) * 1000 + clock_ms_t(c % frequency) * 1000 / frequency;
}

// Standard input, classified once: a console or anything else (a pipe, a file, a device);
// and whether a person types on it (set_typed_input) or a front end writes to it.
struct Standard_Input {
  HANDLE handle = nullptr;
  bool known = false;
  bool console = false;
  bool console_set_up = false;
  bool typed = true;
};

Standard_Input& standard_input() {
  static Standard_Input input;
  if (!input.known) {
    input.handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    input.console = GetConsoleMode(input.handle, &mode) != 0;
    input.known = true;
  }
  return input;
}

// Bytes waiting in a pipe. A failing peek (a broken pipe, or a handle that is not a pipe)
// counts as pending, so that the next read meets the end of input or the error.
bool pipe_pending(HANDLE handle) {
  DWORD available = 0;
  if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

}  // namespace

clock_ms_t clock_ms() { return counter_ms(); }

clock_ms_t cpu_time_ms() { return counter_ms(); }

void set_typed_input(bool typed) { standard_input().typed = typed; }

bool input_pending(int) {
  Standard_Input& input = standard_input();
  if (input.typed) {
    // A person at the console: one key press is enough, the line read then waits for the
    // rest of the line. With standard input redirected there is no key to wait for (and
    // _kbhit would never answer), so a pipe or file is asked directly.
    return input.console ? _kbhit() != 0 : pipe_pending(input.handle);
  }
  if (input.console && !input.console_set_up) {
    // A front end driving a console: window and mouse events would count as input.
    DWORD mode;
    if (GetConsoleMode(input.handle, &mode)) {
      SetConsoleMode(input.handle, mode & ~DWORD(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    }
    FlushConsoleInputBuffer(input.handle);
    input.console_set_up = true;
  }
  if (!input.console) return pipe_pending(input.handle);
  DWORD events = 0;
  GetNumberOfConsoleInputEvents(input.handle, &events);
  return events > 1;
}

long read_input(int fd, char* buffer, std::size_t size) {
  // Binary mode: a pipe gives what it holds, a console one typed line.
  return long(_read(fd, buffer, unsigned(size)));
}

void idle_sleep() { Sleep(100); }

void setup_standard_streams() {
  // Binary mode: "\n" stays one byte on output, and "\r\n" input lines reach the dispatcher
  // exactly as on Linux (the carriage return counts as white space there).
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

bool is_terminal(int fd) {
  // _isatty also says yes for character devices such as NUL; only a console is a terminal.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool is_regular_file(int fd) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

namespace {

// The size of a large page when this process may use them, else 0. Large pages need the
// privilege to lock pages in memory, which only an administrator grants to an account; the
// process has to switch it on before its first such allocation. Asked once.
std::size_t usable_large_page() {
  static const std::size_t size = []() -> std::size_t {
    const SIZE_T minimum = GetLargePageMinimum();
    if (minimum == 0) return 0;
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
      return 0;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds without granting what the account lacks; the last
    // error tells.
    const bool granted =
        LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return granted ? std::size_t(minimum) : 0;
  }();
  return size;
}

}  // namespace

Zeroed_Block allocate_zeroed(std::size_t bytes) {
  Zeroed_Block block;
  if (const std::size_t page = usable_large_page(); page != 0 && bytes >= page) {
    // Committed at once and zero-filled; refused when the system has too few free large
    // pages left, and then ordinary memory serves.
    const std::size_t rounded = (bytes + page - 1) / page * page;
    if (void* p = VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                               PAGE_READWRITE)) {
      block.base = block.data = p;
      block.size = rounded;
      block.large_pages = true;
      return block;
    }
  }
  block.base = std::calloc(1, bytes);
  if (block.base == nullptr) return block;
  block.data = block.base;
  block.size = bytes;
  return block;
}

void zero_block(Zeroed_Block& block, std::size_t bytes) { std::memset(block.data, 0, bytes); }

void advise_huge_pages(void*, std::size_t) {}

void free_block(Zeroed_Block& block) {
  if (block.large_pages)
    VirtualFree(block.base, 0, MEM_RELEASE);
  else
    std::free(block.base);
  block = Zeroed_Block();
}
