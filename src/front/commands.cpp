// The command table, the matching of command words and the HELP listing.
#include "front/commands.h"

#include <iomanip>
#include <iostream>

#include "board/check.h"
#include "notation/util.h"

const Command_Record commands[COMMAND_COUNT] = {
    {CMD_BLACK, 0, "BLACK", "", "Set user to play black."},
    {CMD_DISP, 0, "DISP", "", "Print this position."},
    {CMD_DTC, 0, "DTC", "", "Print time control settings."},
    {CMD_EVAL, 0, "EVAL", "", "Print the static evaluation for this position."},
    {CMD_FEN, 0, "FEN", "", "Print a FEN string for this position."},
    {CMD_FORCE, 0, "FORCE", "", "Freeze the engine."},
    {CMD_GO, 0, "GO", "", "Set the engine running."},
    {CMD_HELP, 0, "HELP", "", "Print a help message."},
    {CMD_INTERRUPT, 0, "?", "", "Interrupt the search and return to the command time."},
    {CMD_LEVEL, 0, "LEVEL", "<moves time increment>", "Set time controls"},
    {CMD_MOVE, 0, "MOVE", "<move>", "Make a move."},
    {CMD_MOVES, 0, "MOVES", "", "Print a list of all legal moves."},
    {CMD_NEW, 0, "NEW", "", "Start a new game."},
    {CMD_PLAYOTHER, 0, "PLAYOTHER", "", "Swap the sides played by the engine and the user."},
    {CMD_PLAYSELF, 0, "PLAYSELF", "", "Display play a computer vs. computer games."},
    {CMD_QUIT, 0, "QUIT", "", "Quit Korvane."},
    {CMD_SD, 0, "SD", "", "Set a fixed search depth limit."},
    {CMD_SETBOARD, 0, "SETBOARD", "<fen>", "Set the board from a FEN string."},
    {CMD_ST, 0, "ST", "<time>", "Set a fixed time per move"},
    {CMD_TIME, 0, "TIME", "<centiseconds>", "Set time remaining on the clock."},
    {CMD_WHITE, 0, "WHITE", "", "Set user to play white."},
    {CMD_APPLY, 1, "APPLY", "", "Apply a move."},
    {CMD_ATTACKS, 1, "ATTACKS", "", "Display a map of attacked squares."},
    {CMD_BENCH, 1, "BENCH", "<depth>", "Analyze this position to a fixed depth."},
    {CMD_DIV, 1, "DIV", "<depth>", "Compute div to a fixed depth"},
    {CMD_DUMPPAWNS, 1, "DUMPPAWNS", "", "Dump a vector of pawns."},
    {CMD_DUMPPGN, 1, "DUMPPGN", "", "Read and dump a PGN file."},
    {CMD_EPD, 1, "EPD", "<epd>", "Evaluate an EPD string."},
    {CMD_HASH, 1, "HASH", "", "Print the current position hash."},
    {CMD_PERFT, 1, "PERFT", "<depth>", "Compute perft to a fixed depth."},
    {CMD_TESTHASHING, 1, "TESTHASHING", "", "Run a test on hash code generation."},
    {CMD_GENMSTATS, 2, "GENMSTATS", "", "Generate statistics about material balance."},
    {CMD_GENPSQ, 2, "GENPSQ", "", "Generate piece square tables from a .pgn file."},
    {CMD_ACCEPTED, 3, "ACCEPTED", "", ""},
    {CMD_ANALYZE, 3, "ANALYZE", "", ""},
    {CMD_BK, 3, "BK", "", ""},
    {CMD_COMPUTER, 3, "COMPUTER", "", ""},
    {CMD_DRAW, 3, "DRAW", "", ""},
    {CMD_EASY, 3, "EASY", "", ""},
    {CMD_EDIT, 3, "EDIT", "", ""},
    {CMD_HARD, 3, "HARD", "", ""},
    {CMD_HINT, 3, "HINT", "", ""},
    {CMD_ICS, 3, "ICS", "", ""},
    {CMD_NAME, 3, "NAME", "", ""},
    {CMD_NOPOST, 3, "NOPOST", "", ""},
    {CMD_OTIM, 3, "OTIM", "", "Command ignored."},
    {CMD_PAUSE, 3, "PAUSE", "", ""},
    {CMD_PING, 3, "PING", "", ""},
    {CMD_POST, 3, "POST", "", ""},
    {CMD_PROTOVER, 3, "PROTOVER", "", ""},
    {CMD_QMARK, 3, "QMARK", "", ""},
    {CMD_RANDOM, 3, "RANDOM", "", ""},
    {CMD_RATING, 3, "RATING", "", ""},
    {CMD_REJECTED, 3, "REJECTED", "", ""},
    {CMD_REMOVE, 3, "REMOVE", "", ""},
    {CMD_RESULT, 3, "RESULT", "", ""},
    {CMD_RESUME, 3, "RESUME", "", ""},
    {CMD_USERMOVE, 3, "USERMOVE", "<move>", "Make a move."},
    {CMD_VARIANT, 3, "VARIANT", "", ""},
    {CMD_XBOARD, 3, "XBOARD", "", "Put Korvane in Xboard mode."},
};

Command match_command(std::string word) {
  word = upper_case(word);
  for (int i = 0; i < COMMAND_COUNT; i++) {
    KV_ASSERT(commands[i].code == i);
    if (word == commands[i].name) return Command(i);
  }
  return NO_COMMAND;
}

void print_help(std::ostream& os) {
  std::ios::fmtflags saved = os.flags();
  for (const Command_Record& record : commands) {
    os.fill('.');
    if (record.category == CATEGORY_CONSOLE) {
      os << std::left << std::setw(15) << record.name << std::setw(10) << record.help
         << std::endl;
    }
  }
  os.fill(' ');
  os.flags(saved);
}
