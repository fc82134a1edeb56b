// The program's command line: no arguments for a front end or a person; --help,
// --version and the bench run for users and testing frameworks; the evaluation tuner's
// tools (front/tuning_command.h).
#pragma once

// Runs what the arguments ask for when they ask for something: true with the program's
// exit status in status (0 after --help, --version and bench, 2 after a bad argument);
// false when there are no arguments and the command loop should run.
bool run_command_line(int argc, char** argv, int& status);
