// The dispatcher: splits a command line into words and runs the handler of its command.
#include <exception>
#include <ostream>
#include <sstream>
#include <string>

#include "front/handlers.h"
#include "front/session.h"
#include "search/search_engine.h"

namespace {

// The commands of the Universal Chess Interface, which write its own lines (and XBOARD,
// which writes nothing once it is chosen).
bool is_uci_command(Command code) {
  switch (code) {
    case CMD_UCI:
    case CMD_ISREADY:
    case CMD_UCINEWGAME:
    case CMD_POSITION:
    case CMD_SETOPTION:
    case CMD_GO:
    case CMD_STOP:
    case CMD_PONDERHIT:
    case CMD_DEBUG:
    case CMD_REGISTER:
    case CMD_QUIT:
    case CMD_XBOARD: return true;
    default: return false;
  }
}

// Under the Universal Chess Interface every line on standard output is one of its lines:
// what any other command writes there (EVAL, FEN, a listing, a pong) is collected while it
// runs and written afterwards as "info string" lines, also when the command fails.
struct Uci_Info_Lines {
  std::ostringstream collected;
  std::ostream* saved = Session::out;
  Uci_Info_Lines() { Session::out = &collected; }
  ~Uci_Info_Lines() {
    Session::out = saved;
    if (Session::engine && Session::engine->settings().out == &collected) {
      Search_Settings settings = Session::engine->settings();
      settings.out = saved;
      Session::engine->configure(settings);
    }
    std::istringstream lines(collected.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) *saved << "info string " << line << "\n";
  }
};

}  // namespace

bool Session::execute(char* line) {
  // An error abandons the command, not the session: one bad line from a front end must not
  // end a game in progress. Error texts and every exception of the library (an allocation
  // or a stream failure) are reported the same way.
  try {
    string_vector words = tokenize(line);
    if (words.empty()) return true;
    Command code = match_command(words[0]);
    if (code == NO_COMMAND) {
      // A person at the console may type a move alone, as MOVE would play it; a word of
      // that form that is no legal move here is refused as a move.
      if (protocol == PROTOCOL_CONSOLE && words.size() == 1 && !analyzing &&
          (reads_as_coordinates(words[0]) || reads_as_san(words[0])))
        return cmd_move({"move", words[0]});
      // A UCI front end is told in a line of its own protocol.
      *out << (protocol == PROTOCOL_UCI ? "info string " : "")
           << "Unrecognized command: " << printable(words[0]) << "\n";
      return true;
    }
    if (protocol == PROTOCOL_UCI && !is_uci_command(code)) {
      Uci_Info_Lines info;
      return dispatch(code, words);
    }
    if (paused && ends_pause(code)) paused = false;
    return dispatch(code, words);
  } catch (const std::string& error) {
    *err << "Caught exception at top level: " << printable(error) << "\n";
  } catch (const std::exception& error) {
    *err << "Caught exception at top level: " << printable(error.what()) << "\n";
  }
  return true;
}

bool Session::dispatch(Command code, const string_vector& words) {
  switch (code) {
    case CMD_HELP: print_help(*out); return true;
    case CMD_QUIT: return false;

    case CMD_SETBOARD: return cmd_setboard(words);
    case CMD_FEN: return cmd_fen(words);
    case CMD_DISP: return cmd_disp(words);
    case CMD_MOVES: return cmd_moves(words);
    case CMD_APPLY: return cmd_apply(words);
    case CMD_EVAL: return cmd_eval(words);

    // The Universal Chess Interface, once chosen, is spoken for the rest of the run.
    case CMD_XBOARD: return protocol == PROTOCOL_UCI || cmd_xboard(words);
    case CMD_PROTOVER: return cmd_protover(words);
    case CMD_NEW: return cmd_new(words);
    case CMD_FORCE: return cmd_force(words);
    case CMD_GO: return protocol == PROTOCOL_UCI ? cmd_uci_go(words) : cmd_go(words);
    case CMD_WHITE: return cmd_white(words);
    case CMD_BLACK: return cmd_black(words);
    case CMD_PLAYOTHER: return cmd_playother(words);
    case CMD_MOVE: return cmd_move(words);
    case CMD_USERMOVE: return cmd_usermove(words);
    case CMD_PING: return cmd_ping(words);
    case CMD_HARD: return cmd_hard(words);
    case CMD_PAUSE: return cmd_pause(words);
    case CMD_RESUME: return cmd_resume(words);
    case CMD_EASY: return cmd_easy(words);
    case CMD_PLAYSELF: return cmd_playself(words);
    case CMD_UNDO: return cmd_undo(words);
    case CMD_REMOVE: return cmd_remove(words);
    case CMD_ANALYZE: return cmd_analyze(words);
    case CMD_EXIT: return cmd_exit(words);
    case CMD_STATUS: return cmd_status(words);
    case CMD_POST:
    case CMD_NOPOST: return cmd_post(words);
    case CMD_HINT: return cmd_hint(words);
    case CMD_MEMORY: return cmd_memory(words);
    case CMD_OPTION: return cmd_option(words);
    case CMD_UCI: return cmd_uci(words);
    case CMD_ISREADY: return cmd_isready(words);
    case CMD_UCINEWGAME: return cmd_ucinewgame(words);
    case CMD_POSITION: return cmd_position(words);
    case CMD_SETOPTION: return cmd_setoption(words);
    case CMD_STOP: return cmd_stop(words);
    case CMD_PONDERHIT: return cmd_ponderhit(words);
    case CMD_CORES: return cmd_cores(words);

    case CMD_LEVEL: return cmd_level(words);
    case CMD_ST: return cmd_st(words);
    case CMD_SD: return cmd_sd(words);
    case CMD_TIME: return cmd_time(words);
    case CMD_DTC: return cmd_dtc(words);

    case CMD_PERFT: return cmd_perft(words);
    case CMD_DIV: return cmd_div(words);
    case CMD_EPD: return cmd_epd(words);
    case CMD_HASH: return cmd_hash(words);
    case CMD_TESTHASHING: return cmd_testhashing(words);
    case CMD_ATTACKS: return cmd_attacks(words);
    case CMD_BENCH: return cmd_bench(words);

    case CMD_DUMPPGN: return cmd_dumppgn(words);
    case CMD_DUMPPAWNS: return cmd_dumppawns(words);
    case CMD_GENPSQ: return cmd_genpsq(words);
    case CMD_GENMSTATS: return cmd_genmstats(words);

    // Accepted without effect: ?, ACCEPTED, BK, COMPUTER, DRAW, EDIT, ICS, NAME, OTIM,
    // QMARK, RANDOM, RATING, REJECTED, RESULT, VARIANT.
    default: return true;
  }
}
