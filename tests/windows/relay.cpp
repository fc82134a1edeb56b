// Test relay for the Windows build: starts the engine with real Windows pipes as its
// standard handles (as a Windows front end does) and copies this program's standard input
// to the engine and the engine's output and errors back. Under wine the engine cannot poll
// a Linux pipe, so the tests reach it through this program.
//   relay.exe [engine.exe]     (default: korvane.exe beside the relay)
// The exit status is the engine's. End of input closes the engine's standard input.
#include <windows.h>

#include <string>

namespace {

struct Copy {
  HANDLE from;
  HANDLE to;
  bool close_to_at_end;
};

DWORD WINAPI copy_stream(void* argument) {
  const Copy& copy = *static_cast<Copy*>(argument);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(copy.from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    DWORD done = 0;
    for (DWORD at = 0; at < got; at += done) {
      if (!WriteFile(copy.to, buffer + at, got - at, &done, nullptr)) goto end;
    }
  }
end:
  if (copy.close_to_at_end) CloseHandle(copy.to);
  return 0;
}

void fail(const char* what) {
  char text[256];
  wsprintfA(text, "relay: %s failed (error %lu)\n", what, GetLastError());
  DWORD done;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, lstrlenA(text), &done, nullptr);
  ExitProcess(125);
}

// A pipe whose child end is inherited and whose parent end is not.
void make_pipe(HANDLE& child_end, HANDLE& parent_end, bool child_reads) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
  child_end = child_reads ? read_end : write_end;
  parent_end = child_reads ? write_end : read_end;
  SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0);
}

std::string default_engine() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string engine(path, length);
  engine.erase(engine.find_last_of("\\/") + 1);
  return engine + "korvane.exe";
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = "\"";
  command += argc > 1 ? std::string(argv[1]) : default_engine();
  command += '"';

  HANDLE child_in, child_out, child_err, to_engine, from_engine, errors_from_engine;
  make_pipe(child_in, to_engine, true);
  make_pipe(child_out, from_engine, false);
  make_pipe(child_err, errors_from_engine, false);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_err;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    fail("CreateProcess");
  }
  // Only the engine may hold its ends: the pipes break when the engine or the relay ends.
  CloseHandle(child_in);
  CloseHandle(child_out);
  CloseHandle(child_err);
  CloseHandle(process.hThread);

  Copy input = {GetStdHandle(STD_INPUT_HANDLE), to_engine, true};
  Copy output = {from_engine, GetStdHandle(STD_OUTPUT_HANDLE), false};
  Copy errors = {errors_from_engine, GetStdHandle(STD_ERROR_HANDLE), false};
  // The input copy may wait on a read for ever once the engine has quit; it is not joined.
  CreateThread(nullptr, 0, copy_stream, &input, 0, nullptr);
  HANDLE copies[2] = {CreateThread(nullptr, 0, copy_stream, &output, 0, nullptr),
                      CreateThread(nullptr, 0, copy_stream, &errors, 0, nullptr)};

  WaitForSingleObject(process.hProcess, INFINITE);
  WaitForMultipleObjects(2, copies, TRUE, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  ExitProcess(status);
}
