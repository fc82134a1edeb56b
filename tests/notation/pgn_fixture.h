// Test helpers for the PGN reader and the learning tools: PGN text written to temporary
// files, standard-error capture, and moves written as coordinate text.
#pragma once

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/move.h"

// A file holding the given text, removed again when the object goes.
class Temp_PGN {
 public:
  explicit Temp_PGN(const std::string& text) {
    static int serial = 0;
    path_ = (std::filesystem::temp_directory_path() / ("korvane_pgn_" + std::to_string(::getpid()) +
                                                       "_" + std::to_string(serial++) + ".pgn"))
                .string();
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~Temp_PGN() { std::filesystem::remove(path_); }
  Temp_PGN(const Temp_PGN&) = delete;
  Temp_PGN& operator=(const Temp_PGN&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Collects what is written to std::cerr while it lives.
class Capture_Stderr {
 public:
  Capture_Stderr() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~Capture_Stderr() { std::cerr.rdbuf(old_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

inline std::string coordinate_text(const Move& m) {
  std::string s;
  s += char('a' + (m.from & 7));
  s += char('1' + (m.from >> 3));
  s += char('a' + (m.to & 7));
  s += char('1' + (m.to >> 3));
  if (m.promote != NULL_KIND) s += "?rnbqk"[m.promote];
  return s;
}

// The moves as coordinate text separated by single blanks.
inline std::string coordinate_text(const std::vector<Move>& moves) {
  std::string s;
  for (const Move& m : moves) {
    if (!s.empty()) s += ' ';
    s += coordinate_text(m);
  }
  return s;
}
