// The PGN and learning-tool commands: DUMPPGN, DUMPPAWNS, GENPSQ, GENMSTATS.
#include "front/handlers.h"

bool cmd_dumppgn(const string_vector&) { return true; }
bool cmd_dumppawns(const string_vector&) { return true; }
bool cmd_genpsq(const string_vector&) { return true; }
bool cmd_genmstats(const string_vector&) { return true; }
