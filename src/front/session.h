// The session: the engine's view of the game being played, the command loop that reads
// one command per line, and the unit of engine work done while no command waits.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "front/commands.h"
#include "front/game_flow.h"
#include "front/input.h"
#include "notation/util.h"
#include "search/strength.h"
#include "search/limits.h"
#include "search/rules.h"
#include "search/time_control.h"

class Search_Engine;
struct Search_Settings;

enum Protocol : int { PROTOCOL_CONSOLE = 0, PROTOCOL_XBOARD = 1, PROTOCOL_UCI = 2 };

// The search asked for by the Universal Chess Interface's GO.
struct Uci_Request {
  Time_Control controls;  // the clock of the GO, what a ponder search gets at PONDERHIT
  int depth = MAX_DEPTH;
  bool infinite = false;  // no end but STOP (also GO without limits)
  bool ponder = false;    // GO PONDER: no end but STOP or PONDERHIT
  Move_Vector search_moves;
  std::uint64_t nodes = 0;
  int mate = 0;
};

// What the engine is thinking about while a search runs: its own move, the position after
// the opponent's expected move, or a position under analysis.
// BENCH's search watches the input as the long tools do (Session::begin_tool).
enum Search_Kind : int {
  SEARCH_NONE = 0,
  SEARCH_MOVE,
  SEARCH_PONDER,
  SEARCH_ANALYSIS,
  SEARCH_BENCH
};

// A position the game has passed through, kept for the takebacks: the board before a move,
// and the moves that were left to the next time control while it stood.
struct Game_Ply {
  Board board;
  int32 moves_remaining;
};

class Session {
 public:
  // The command input (standard input, read into a queue of lines). Every line the engine
  // writes goes to one of the two streams: out (standard output: protocol replies, moves,
  // thinking, listings) or err (standard error: error reports and diagnostics).
  static Command_Input input;
  static std::ostream* out;
  static std::ostream* err;
  static int quiet;
  static std::string prompt;
  static Protocol protocol;
  // The game board.
  static Board board;
  // Game flow: the colour the engine plays; false freezes it (no move, no pondering); the
  // principal variation of the last move search (element 0 the move played, element 1
  // the expected reply).
  static Color engine_color;
  static bool running;
  static Move_Vector pv;
  // PAUSE: the engine neither thinks nor moves (a search under way holds still) until
  // RESUME, or until a command that would end its search (NEW, FORCE, QUIT, a move, ...)
  // shows that the front end has left its pause.
  static bool paused;
  // The engine's move search ended without its move being played: FORCE came during it, or
  // the pause it was held in ended without RESUME.
  static bool move_abandoned;
  // The one search engine of the run, built by init.
  static std::unique_ptr<Search_Engine> engine;
  // Think on the opponent's time (HARD / EASY).
  static bool ponder;
  // Thinking output on (POST) or off (NOPOST).
  static bool post;
  // Analysis mode (ANALYZE until EXIT): the engine thinks on the game position without end
  // and never moves.
  static bool analyzing;
  static Search_Kind searching;
  // The positions before each move played since the game's start or the last position
  // set by other means (SETBOARD, APPLY, ...): what UNDO and REMOVE go back to. These and
  // the board are the game's positions in the engine's repetition table, no others.
  static std::vector<Game_Ply> history;
  // A finished game: the result was announced and the engine frozen; running_before_end is
  // what a takeback gives back.
  static bool game_over;
  static bool running_before_end;
  // The table's size was chosen with the Hash option. MEMORY, which a front end sends
  // before every game from its general setting for all engines, then leaves it alone.
  static bool hash_chosen;
  // The same for the search threads chosen with the Threads option, and CORES.
  static bool threads_chosen;
  // The Universal Chess Interface: the search GO asked for, and the options MultiPV and
  // Move Overhead (milliseconds taken off every budget for the front end's lag).
  static Uci_Request uci;
  // The rule set of the searches (the Rules option).
  static Rule_Set_Id rules;
  static int multipv;
  static int move_overhead;
  // The strength options (UCI_LimitStrength, UCI_Elo, Strength Seed): at a level the
  // engine's move searches are limited and choose among the best lines, and it does not
  // ponder; analysis, HINT and the tools search with the full engine.
  static Strength strength;

  static void init();
  static void run();
  // The protocol spoken from now on (also to the platform layer: whether a person types).
  static void set_protocol(Protocol p);

  static void print_prompt();
  // Runs one command line; false only for QUIT.
  static bool execute(char* line);
  // One step of engine work: a move search when the engine is to move, pondering, or
  // analysis; work_guarded reports an error of it and goes on.
  static void work();
  static void work_guarded();
  // The search a UCI GO asks for (run by the GO itself), and its BESTMOVE line.
  static void uci_work();
  // Plays a legal move of the opponent on the game board, records the position and
  // announces the result when the move ends the game.
  static void play(const Move& m);
  // Makes the legal move m on the game board: the position before it goes to the history,
  // with the moves that were left to the next control then, and the new one to the
  // repetition table.
  static void make_move(const Move& m, int32 moves_remaining);
  // Takes back the last plies moves of the game (board, repetition table and the moves to
  // the next control as before them, a finished game resumed); refused with an error line
  // when fewer were played since the position was set.
  static void take_back(int plies);
  // Sets the game's position other than by a move: the board, the positions before it for
  // the takebacks, and the repetition table's game positions made to agree with both.
  static void set_game(std::vector<Game_Ply> earlier, const Board& current);
  // The game position set by other means than a move: the floor of the history.
  static void set_position(const Board& b);
  // The position a front end sets with SETBOARD, exactly as given. Some front ends hand
  // over every position of the game (an analyser sent each one; a book move played for the
  // engine, sent as the position after the opponent's move and the book's reply) and take
  // moves back with UNDO later: when the position follows from the game's by one or two
  // legal moves, the positions before it stay in the history; any other becomes the floor.
  static void take_position(const Board& b);
  // Writes the result line of a finished game and freezes the engine.
  static void handle_end_of_game(Status status);
  // Searches the engine's move on the game board and books the time it took.
  static Move find_move();
  // The search's one call back into the front end, made every few milliseconds while it
  // watches the input: reads what is waiting and answers true when the search must stop
  // (a command line, or the end of the input, waits).
  static bool poll();
  // PAUSE during a search: the search waits here, reading commands, until RESUME (true: it
  // goes on, its clock moved on by the time held) or another command ends it (false).
  static bool hold();
  // Whether a command sent while the engine is paused ends the pause.
  static bool ends_pause(Command code);
  // Whether the engine would search its move now (its turn in a game under way, not frozen,
  // paused or analysing).
  static bool engine_to_move();
  // What the engine needs to know for a search the session starts (Search_Engine::configure):
  // the protocol's thinking format, the input watched, the ordering tables cleared while
  // pondering is on, the thinking output as POST and NOPOST set it, the session's streams;
  // the rest as Search_Settings has it.
  static Search_Settings search_settings();
  // The long tools (perft, divide, the EPD counts, the hash test, the pawn dump) stop early
  // when, while they run, "?" or "quit" arrives as the next command, or the input ends.
  // begin_tool notes what was already waiting when the tool started (a file given as
  // standard input, or commands sent ahead, never stop it); tool_should_stop is the test
  // the tool asks every so often. The line that stopped it stays for the command loop.
  static void begin_tool();
  static bool tool_should_stop();
  // BENCH's test, after begin_tool: any line, or the end of the input, that arrived since.
  static bool input_since_tool_began();

 private:
  static bool dispatch(Command code, const string_vector& words);
};

// What belongs to the game, set aside while a tool runs and given back when it ends however
// it ends: the board, the history for the takebacks, the repetition table's game positions,
// the time controls and the clocks. The tool may reset the engine or play on the board.
class Game_Keeper {
 public:
  Game_Keeper();
  ~Game_Keeper();
  Game_Keeper(const Game_Keeper&) = delete;
  Game_Keeper& operator=(const Game_Keeper&) = delete;

 private:
  Board board;
  std::vector<Game_Ply> history;
  Time_Control controls;
};
