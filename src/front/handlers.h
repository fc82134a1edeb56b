// The command handlers. Each receives the words of its line (the command word first) and
// returns true to go on; only QUIT returns false.
#pragma once

#include <string>

#include "notation/util.h"

// Position and console commands.
bool cmd_setboard(const string_vector& words);
// A handler may give up by throwing a std::string or a std::exception: Session::execute prints the
// text to Session::err and the session goes on.
bool cmd_fen(const string_vector& words);
bool cmd_disp(const string_vector& words);
bool cmd_moves(const string_vector& words);
bool cmd_apply(const string_vector& words);
// Ignores its words and prints the score of Session::board as a plain integer.
bool cmd_eval(const string_vector& words);

// Protocol and game flow.
bool cmd_xboard(const string_vector& words);
bool cmd_protover(const string_vector& words);
bool cmd_new(const string_vector& words);
bool cmd_force(const string_vector& words);
bool cmd_go(const string_vector& words);
bool cmd_white(const string_vector& words);
bool cmd_black(const string_vector& words);
bool cmd_playother(const string_vector& words);
bool cmd_usermove(const string_vector& words);
// MOVE (also for a move typed alone at the console): coordinate text or SAN.
bool cmd_move(const string_vector& words);
bool cmd_ping(const string_vector& words);
bool cmd_hard(const string_vector& words);
bool cmd_pause(const string_vector& words);
bool cmd_resume(const string_vector& words);
bool cmd_easy(const string_vector& words);
bool cmd_playself(const string_vector& words);
bool cmd_undo(const string_vector& words);
bool cmd_remove(const string_vector& words);
bool cmd_analyze(const string_vector& words);
bool cmd_exit(const string_vector& words);
bool cmd_status(const string_vector& words);
bool cmd_post(const string_vector& words);
bool cmd_hint(const string_vector& words);

// The Universal Chess Interface. info_string writes "info string TEXT" (the text made
// printable): its line for what is no reply of the protocol.
void info_string(const std::string& text);
bool cmd_uci(const string_vector& words);
bool cmd_isready(const string_vector& words);
bool cmd_ucinewgame(const string_vector& words);
bool cmd_position(const string_vector& words);
bool cmd_uci_go(const string_vector& words);
bool cmd_stop(const string_vector& words);
bool cmd_ponderhit(const string_vector& words);

// The options (front/options.cpp): SETOPTION of the Universal Chess Interface, and OPTION,
// MEMORY and CORES of the xboard protocol.
bool cmd_setoption(const string_vector& words);
bool cmd_option(const string_vector& words);
bool cmd_memory(const string_vector& words);
bool cmd_cores(const string_vector& words);

// Time controls.
bool cmd_level(const string_vector& words);
bool cmd_st(const string_vector& words);
bool cmd_sd(const string_vector& words);
bool cmd_time(const string_vector& words);
bool cmd_dtc(const string_vector& words);

// Test tools.
bool cmd_perft(const string_vector& words);
bool cmd_div(const string_vector& words);
bool cmd_epd(const string_vector& words);
bool cmd_hash(const string_vector& words);
bool cmd_testhashing(const string_vector& words);
bool cmd_attacks(const string_vector& words);
// The BENCH command word. The bench argument of the program does not pass through here: it calls
// run_bench_suite on an engine of its own.
bool cmd_bench(const string_vector& words);

// PGN and learning tools.
bool cmd_dumppgn(const string_vector& words);
bool cmd_dumppawns(const string_vector& words);
bool cmd_genpsq(const string_vector& words);
bool cmd_genmstats(const string_vector& words);
