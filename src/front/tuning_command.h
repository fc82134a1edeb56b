// The command-line runs of the evaluation tuner's tools: `korvane tuning-games`, which
// plays the self-play games of the tuning data, and `korvane tune`, which fits the weights.
#pragma once

// Each takes the program's arguments (argv[1] is its word) and returns the exit status: 0,
// 1 when a file cannot be read or written, 2 after a bad argument (with the usage).
int tuning_games_command(int argc, char** argv);
int tune_command(int argc, char** argv);
