// The command table, the matching of command words and the HELP listing.
#include "front/commands.h"

#include <iomanip>
#include <iostream>

#include "board/check.h"
#include "notation/util.h"

// Holds the command words as a table and answers two questions from it: which code a typed word
// has, and what the help listing shows. The rows must stand in the order of the Command
// enumerators, because match_command turns a row's index straight into a code; a new command needs
// its enumerator and its row at the same place. Names must be in upper case, since the typed word
// is raised to upper case before it is compared. A row left out would leave the last one with a
// null name, which the comparison cannot take.
const Command_Record commands[COMMAND_COUNT] = {
    {CMD_BLACK, CATEGORY_CONSOLE, "BLACK", "", "Set user to play black."},
    {CMD_DISP, CATEGORY_CONSOLE, "DISP", "", "Print this position."},
    {CMD_DTC, CATEGORY_CONSOLE, "DTC", "", "Print time control settings."},
    {CMD_EVAL, CATEGORY_CONSOLE, "EVAL", "", "Print the static evaluation for this position."},
    {CMD_FEN, CATEGORY_CONSOLE, "FEN", "", "Print a FEN string for this position."},
    {CMD_FORCE, CATEGORY_CONSOLE, "FORCE", "", "Freeze the engine."},
    {CMD_GO, CATEGORY_CONSOLE, "GO", "", "Set the engine running."},
    {CMD_HELP, CATEGORY_CONSOLE, "HELP", "", "Print a help message."},
    {CMD_INTERRUPT, CATEGORY_CONSOLE, "?", "",
     "Interrupt the search and return to the command time."},
    {CMD_LEVEL, CATEGORY_CONSOLE, "LEVEL", "<moves time increment>", "Set time controls"},
    {CMD_MOVE, CATEGORY_CONSOLE, "MOVE", "<move>", "Make a move."},
    {CMD_MOVES, CATEGORY_CONSOLE, "MOVES", "", "Print a list of all legal moves."},
    {CMD_NEW, CATEGORY_CONSOLE, "NEW", "", "Start a new game."},
    {CMD_PLAYOTHER, CATEGORY_CONSOLE, "PLAYOTHER", "",
     "Swap the sides played by the engine and the user."},
    {CMD_PLAYSELF, CATEGORY_CONSOLE, "PLAYSELF", "", "Display play a computer vs. computer games."},
    {CMD_QUIT, CATEGORY_CONSOLE, "QUIT", "", "Quit Korvane."},
    {CMD_SD, CATEGORY_CONSOLE, "SD", "", "Set a fixed search depth limit."},
    {CMD_SETBOARD, CATEGORY_CONSOLE, "SETBOARD", "<fen>", "Set the board from a FEN string."},
    {CMD_ST, CATEGORY_CONSOLE, "ST", "<time>", "Set a fixed time per move"},
    {CMD_TIME, CATEGORY_CONSOLE, "TIME", "<centiseconds>", "Set time remaining on the clock."},
    {CMD_WHITE, CATEGORY_CONSOLE, "WHITE", "", "Set user to play white."},
    {CMD_APPLY, CATEGORY_TEST, "APPLY", "", "Apply a move."},
    {CMD_ATTACKS, CATEGORY_TEST, "ATTACKS", "", "Display a map of attacked squares."},
    {CMD_BENCH, CATEGORY_TEST, "BENCH", "<depth>", "Analyze this position to a fixed depth."},
    {CMD_DIV, CATEGORY_TEST, "DIV", "<depth>", "Compute div to a fixed depth"},
    {CMD_DUMPPAWNS, CATEGORY_TEST, "DUMPPAWNS", "", "Dump a vector of pawns."},
    {CMD_DUMPPGN, CATEGORY_TEST, "DUMPPGN", "", "Read and dump a PGN file."},
    {CMD_EPD, CATEGORY_TEST, "EPD", "<epd>", "Evaluate an EPD string."},
    {CMD_HASH, CATEGORY_TEST, "HASH", "", "Print the current position hash."},
    {CMD_PERFT, CATEGORY_TEST, "PERFT", "<depth>", "Compute perft to a fixed depth."},
    {CMD_TESTHASHING, CATEGORY_TEST, "TESTHASHING", "", "Run a test on hash code generation."},
    {CMD_GENMSTATS, CATEGORY_LEARNING, "GENMSTATS", "",
     "Generate statistics about material balance."},
    {CMD_GENPSQ, CATEGORY_LEARNING, "GENPSQ", "", "Generate piece square tables from a .pgn file."},
    {CMD_ACCEPTED, CATEGORY_PROTOCOL, "ACCEPTED", "", ""},
    {CMD_ANALYZE, CATEGORY_PROTOCOL, "ANALYZE", "", ""},
    {CMD_BK, CATEGORY_PROTOCOL, "BK", "", ""},
    {CMD_COMPUTER, CATEGORY_PROTOCOL, "COMPUTER", "", ""},
    {CMD_DRAW, CATEGORY_PROTOCOL, "DRAW", "", ""},
    {CMD_EASY, CATEGORY_PROTOCOL, "EASY", "", ""},
    {CMD_EDIT, CATEGORY_PROTOCOL, "EDIT", "", ""},
    {CMD_HARD, CATEGORY_PROTOCOL, "HARD", "", ""},
    {CMD_HINT, CATEGORY_PROTOCOL, "HINT", "", ""},
    {CMD_ICS, CATEGORY_PROTOCOL, "ICS", "", ""},
    {CMD_NAME, CATEGORY_PROTOCOL, "NAME", "", ""},
    {CMD_NOPOST, CATEGORY_PROTOCOL, "NOPOST", "", ""},
    {CMD_OTIM, CATEGORY_PROTOCOL, "OTIM", "", "Command ignored."},
    {CMD_PAUSE, CATEGORY_PROTOCOL, "PAUSE", "", ""},
    {CMD_PING, CATEGORY_PROTOCOL, "PING", "", ""},
    {CMD_POST, CATEGORY_PROTOCOL, "POST", "", ""},
    {CMD_PROTOVER, CATEGORY_PROTOCOL, "PROTOVER", "", ""},
    {CMD_QMARK, CATEGORY_PROTOCOL, "QMARK", "", ""},
    {CMD_RANDOM, CATEGORY_PROTOCOL, "RANDOM", "", ""},
    {CMD_RATING, CATEGORY_PROTOCOL, "RATING", "", ""},
    {CMD_REJECTED, CATEGORY_PROTOCOL, "REJECTED", "", ""},
    {CMD_REMOVE, CATEGORY_PROTOCOL, "REMOVE", "", "Take back the last two moves."},
    {CMD_RESULT, CATEGORY_PROTOCOL, "RESULT", "", ""},
    {CMD_RESUME, CATEGORY_PROTOCOL, "RESUME", "", ""},
    {CMD_USERMOVE, CATEGORY_PROTOCOL, "USERMOVE", "<move>", "Make a move."},
    {CMD_VARIANT, CATEGORY_PROTOCOL, "VARIANT", "", ""},
    {CMD_XBOARD, CATEGORY_PROTOCOL, "XBOARD", "", "Put Korvane in Xboard mode."},
    {CMD_UNDO, CATEGORY_PROTOCOL, "UNDO", "", "Take back one move."},
    {CMD_EXIT, CATEGORY_PROTOCOL, "EXIT", "", "Leave analysis mode."},
    {CMD_STATUS, CATEGORY_PROTOCOL, ".", "", "Print where the analysis stands."},
    {CMD_MEMORY, CATEGORY_PROTOCOL, "MEMORY", "<megabytes>", "Set the memory for the tables."},
    {CMD_OPTION, CATEGORY_PROTOCOL, "OPTION", "<name>=<value>", "Set an engine option."},
    {CMD_UCI, CATEGORY_PROTOCOL, "UCI", "", "Speak the Universal Chess Interface."},
    {CMD_ISREADY, CATEGORY_PROTOCOL, "ISREADY", "", ""},
    {CMD_UCINEWGAME, CATEGORY_PROTOCOL, "UCINEWGAME", "", ""},
    {CMD_POSITION, CATEGORY_PROTOCOL, "POSITION", "<startpos | fen FEN> [moves ...]", ""},
    {CMD_SETOPTION, CATEGORY_PROTOCOL, "SETOPTION", "name <name> [value <value>]", ""},
    {CMD_STOP, CATEGORY_PROTOCOL, "STOP", "", ""},
    {CMD_PONDERHIT, CATEGORY_PROTOCOL, "PONDERHIT", "", ""},
    {CMD_DEBUG, CATEGORY_PROTOCOL, "DEBUG", "", ""},
    {CMD_REGISTER, CATEGORY_PROTOCOL, "REGISTER", "", ""},
    {CMD_CORES, CATEGORY_PROTOCOL, "CORES", "<n>", "Search with n threads."},
};

// Looks the word up by a linear walk through the table. For "go" the word becomes "GO", equals the
// name in row 6, and the result is CMD_GO, whose value is 6.
Command match_command(std::string word) {
  // The word is a copy, so the caller's string keeps its case.
  word = upper_case(word);
  for (int i = 0; i < COMMAND_COUNT; i++) {
    // Ties the table's order to the enumeration: a row out of place would make the cast below
    // return another command's code. Only the rows up to the match are looked at, so a word that
    // matches nothing checks the whole table.
    KV_ASSERT(commands[i].code == i);
    // The whole word must be equal, so "mov" finds nothing while "move" and "moves" find separate
    // rows. Some names differ from their enumerators: CMD_INTERRUPT is typed as "?" and CMD_STATUS
    // as ".".
    if (word == commands[i].name) return Command(i);
  }
  // An empty word ends here too, as no row has an empty name. The value is -1, so a caller must
  // test for it before using the result as an index into commands.
  return NO_COMMAND;
}

// Goes through the table once and lets the row order decide the listing's order: REMOVE and UNDO
// come after the console rows because their rows do. The arguments column is not printed.
void print_help(std::ostream& os) {
  // std::left below stays in force on the stream after the statement that sets it, so the caller's
  // flags are kept here and put back at the end.
  std::ios::fmtflags saved = os.flags();
  for (const Command_Record& record : commands) {
    os.fill('.');
    // The takebacks a person uses too are listed after the console commands.
    if (record.category == CATEGORY_CONSOLE || record.code == CMD_REMOVE ||
        record.code == CMD_UNDO) {
      // A width holds for the next item only, so it is set anew for each. "GO" is followed by 13
      // dots and then its help text; a name longer than 15 characters would be printed whole and
      // push its help to the right.
      os << std::left << std::setw(15) << record.name << std::setw(10) << record.help << std::endl;
    }
  }
  // The fill character is not part of the saved flags and needs its own reset, or later padded
  // output on this stream would show dots. It becomes a space, the default of a stream, whatever
  // the caller had set before.
  os.fill(' ');
  os.flags(saved);
}
