// The command input: bytes written to a pipe come back as whole lines, an over-long line
// is refused whole, and the end of the input is seen once everything before it is taken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "front/input.h"

namespace {

struct Pipe_Input {
  int fds[2] = {-1, -1};
  Command_Input input;
  Pipe_Input() {
    EXPECT_EQ(pipe(fds), 0);
    input.reset(fds[0]);
  }
  ~Pipe_Input() {
    close(fds[0]);
    close_writer();
  }
  void close_writer() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

// Writes the text from another thread (a pipe holds less than a long text), then ends the
// input; meanwhile the reader takes every line, over-long ones as "<too long>".
std::vector<std::string> lines_of(const std::string& text) {
  Pipe_Input p;
  std::thread writer([&p, &text] {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(p.fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    p.close_writer();
  });
  std::vector<std::string> lines;
  Input_Line line;
  while (p.input.next_line(line)) lines.push_back(line.too_long ? "<too long>" : line.text);
  writer.join();
  EXPECT_TRUE(p.input.ended());
  return lines;
}

TEST(Command_Input, CutsLines) {
  const std::string at_limit(MAX_LINE_LENGTH, 'a');
  const std::string over_limit(MAX_LINE_LENGTH + 1, 'b');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"plain lines", "ping 1\nping 2\n", {"ping 1", "ping 2"}},
      {"carriage return kept", "ping 1\r\n", {"ping 1\r"}},
      {"last line without newline", "ping 1\nquit", {"ping 1", "quit"}},
      {"empty lines", "\n\nping\n", {"", "", "ping"}},
      {"text ends at NUL", std::string("ping 7\0quit\nnew\n", 16), {"ping 7", "new"}},
      {"4095 characters is a line", at_limit + "\nping\n", {at_limit, "ping"}},
      {"longer is refused whole", over_limit + "quit\nping\n", {"<too long>", "ping"}},
      {"far longer, no tail executed",
       std::string(100000, 'c') + "usermove e2e4\nfen\n",
       {"<too long>", "fen"}},
      {"refused at the end of input", over_limit, {"<too long>"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.name;
}

TEST(Command_Input, PendingMeansACompleteLineOrTheEnd) {
  Pipe_Input p;
  EXPECT_FALSE(p.input.pending());
  ASSERT_EQ(write(p.fds[1], "ping", 4), 4);
  EXPECT_FALSE(p.input.pending());  // half a line is not a command yet
  ASSERT_EQ(write(p.fds[1], " 3\nnew\n", 7), 7);
  EXPECT_TRUE(p.input.pending());
  // What is queued can be looked at without being taken.
  p.input.read_available();
  ASSERT_EQ(p.input.queued().size(), 2u);
  EXPECT_EQ(p.input.queued().front().text, "ping 3");
  Input_Line line;
  ASSERT_TRUE(p.input.next_line(line));
  EXPECT_EQ(line.text, "ping 3");
  ASSERT_TRUE(p.input.next_line(line));
  EXPECT_FALSE(p.input.pending());
  p.close_writer();
  EXPECT_TRUE(p.input.pending());  // the end of the input
  EXPECT_FALSE(p.input.next_line(line));
}

}  // namespace
