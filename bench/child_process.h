// A program run as a child process with pipes on its standard input and output, for the
// benchmarks that time the engine program or a reference engine from outside (POSIX).
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

struct Child_Process {
  pid_t pid = -1;
  int to_child = -1;
  FILE* from_child = nullptr;

  // Starts program without arguments; its standard error goes to /dev/null when quiet.
  bool start(const std::string& program, bool quiet) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in_pipe[0], 0);
      dup2(out_pipe[1], 1);
      if (quiet) {
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);
      }
      close(in_pipe[1]);
      close(out_pipe[0]);
      execl(program.c_str(), program.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    to_child = in_pipe[1];
    from_child = fdopen(out_pipe[0], "r");
    return from_child != nullptr;
  }

  bool send(const std::string& text) const {
    return write(to_child, text.data(), text.size()) == ssize_t(text.size());
  }

  // Reads lines until one starts with the prefix and returns it; empty at end of output.
  std::string wait_for(const char* prefix) const {
    char line[8192];
    while (std::fgets(line, sizeof line, from_child))
      if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return line;
    return "";
  }
};
