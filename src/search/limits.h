// The search's limits of depth and count, each named once.
#pragma once

#include "board/common.h"

// The deepest iteration of a search, and the depth a search asks for when the caller sets
// no limit (the clock, the input or a node count then ends it first).
constexpr int MAX_DEPTH = 256;

// The plies of the per-ply tables (the killer moves, the move searched at each ply).
constexpr int MAX_PLY = 256;

// Lines are cut off and handed to the quiescence search at this ply, well before the
// per-ply tables end.
constexpr int MAX_SEARCH_PLY = 240;
static_assert(MAX_SEARCH_PLY < MAX_PLY);

// The most best lines a search finds and reports (Search_Settings::multipv).
constexpr int MAX_PV_LINES = 64;

// The buckets of the statistics' histograms of the move index that ended a node: the
// first nine indices, then all the later ones together.
constexpr int HISTOGRAM_BUCKETS = 10;

// The principal variation a search returns is lengthened from the table up to this many
// moves.
constexpr int PV_FROM_TABLE = 10;
