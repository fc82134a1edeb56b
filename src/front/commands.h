// The command table: every command word the engine knows, its category and its help line.
#pragma once

#include <iosfwd>
#include <string>

enum Command : int {
  NO_COMMAND = -1,
  CMD_BLACK,
  CMD_DISP,
  CMD_DTC,
  CMD_EVAL,
  CMD_FEN,
  CMD_FORCE,
  CMD_GO,
  CMD_HELP,
  CMD_INTERRUPT,
  CMD_LEVEL,
  CMD_MOVE,
  CMD_MOVES,
  CMD_NEW,
  CMD_PLAYOTHER,
  CMD_PLAYSELF,
  CMD_QUIT,
  CMD_SD,
  CMD_SETBOARD,
  CMD_ST,
  CMD_TIME,
  CMD_WHITE,
  CMD_APPLY,
  CMD_ATTACKS,
  CMD_BENCH,
  CMD_DIV,
  CMD_DUMPPAWNS,
  CMD_DUMPPGN,
  CMD_EPD,
  CMD_HASH,
  CMD_PERFT,
  CMD_TESTHASHING,
  CMD_GENMSTATS,
  CMD_GENPSQ,
  CMD_ACCEPTED,
  CMD_ANALYZE,
  CMD_BK,
  CMD_COMPUTER,
  CMD_DRAW,
  CMD_EASY,
  CMD_EDIT,
  CMD_HARD,
  CMD_HINT,
  CMD_ICS,
  CMD_NAME,
  CMD_NOPOST,
  CMD_OTIM,
  CMD_PAUSE,
  CMD_PING,
  CMD_POST,
  CMD_PROTOVER,
  CMD_QMARK,
  CMD_RANDOM,
  CMD_RATING,
  CMD_REJECTED,
  CMD_REMOVE,
  CMD_RESULT,
  CMD_RESUME,
  CMD_USERMOVE,
  CMD_VARIANT,
  CMD_XBOARD,
  // Beyond the first 60: takeback, analysis and the engine's settings.
  CMD_UNDO,
  CMD_EXIT,
  CMD_STATUS,
  CMD_MEMORY,
  CMD_OPTION,
  // The Universal Chess Interface.
  CMD_UCI,
  CMD_ISREADY,
  CMD_UCINEWGAME,
  CMD_POSITION,
  CMD_SETOPTION,
  CMD_STOP,
  CMD_PONDERHIT,
  CMD_DEBUG,
  CMD_REGISTER,
  CMD_CORES,
  COMMAND_COUNT
};

enum Command_Category : int {
  CATEGORY_CONSOLE = 0,
  CATEGORY_TEST = 1,
  CATEGORY_LEARNING = 2,
  CATEGORY_PROTOCOL = 3
};

struct Command_Record {
  Command code;
  Command_Category category;
  const char* name;
  const char* arguments;
  const char* help;
};

extern const Command_Record commands[COMMAND_COUNT];

// The code of a command word, matched without regard to case and never by prefix;
// NO_COMMAND when there is none.
Command match_command(std::string word);

// Writes the console commands, then REMOVE and UNDO, with their help lines, dot-filled to
// column 15.
void print_help(std::ostream& os);
