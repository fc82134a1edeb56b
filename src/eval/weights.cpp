// The classic weights in the tapered form, and the tuned rule set's evaluation weights: the
// classic ones, with each change made on purpose listed here.
#include "eval/weights.h"

#include "eval/psq.h"

Eval_Weights classic_weights_tapered() {
  Eval_Weights w;
  w.tapered = true;
  for (int k = PAWN; k <= KING; k++)
    for (int e = 0; e < 64; e++)
      w.terms.piece_square[k][e] =
          S(value(Kind(k)) + opening_table[k][e], value(Kind(k)) + endgame_table[k][e]);
  return w;
}

namespace {

// The weights fitted by `korvane tune` (doc/tuning.md) on the positions of
// `scripts/make-tuning-data --games 5000 --seed 1 --nodes 25000 --depth 8`, the label half
// the result and half the score: 1500 epochs at rate 1 from the classic weights in the
// tapered form (step 2), then, each time with the terms of the next step added, 1500 more
// from those of the step before (steps 3 to 5). Each table is written as its owner sees
// the board.
// clang-format off
constexpr Term_Weights FITTED = {
    .piece_square = {
        // PAWN
        {S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100),
         S(314, 92), S(70, 173), S(135, 173), S(453, 64), S(453, 64), S(135, 173), S(70, 173), S(314, 92),
         S(160, 146), S(114, 153), S(128, 154), S(74, 146), S(74, 146), S(128, 154), S(114, 153), S(160, 146),
         S(89, 130), S(103, 98), S(85, 90), S(103, 105), S(103, 105), S(85, 90), S(103, 98), S(89, 130),
         S(89, 95), S(75, 97), S(96, 99), S(108, 84), S(108, 84), S(96, 99), S(75, 97), S(89, 95),
         S(75, 102), S(96, 80), S(82, 105), S(81, 107), S(81, 107), S(82, 105), S(96, 80), S(75, 102),
         S(79, 99), S(105, 102), S(93, 129), S(79, 125), S(79, 125), S(93, 129), S(105, 102), S(79, 99),
         S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100)},
        // ROOK
        {S(507, 736), S(567, 721), S(638, 682), S(568, 722), S(568, 722), S(638, 682), S(567, 721), S(507, 736),
         S(516, 719), S(521, 729), S(603, 708), S(707, 687), S(707, 687), S(603, 708), S(521, 729), S(516, 719),
         S(535, 717), S(549, 718), S(588, 718), S(609, 709), S(609, 709), S(588, 718), S(549, 718), S(535, 717),
         S(486, 723), S(517, 725), S(547, 721), S(558, 716), S(558, 716), S(547, 721), S(517, 725), S(486, 723),
         S(497, 707), S(515, 721), S(515, 737), S(499, 732), S(499, 732), S(515, 737), S(515, 721), S(497, 707),
         S(480, 700), S(527, 713), S(467, 737), S(502, 717), S(502, 717), S(467, 737), S(527, 713), S(480, 700),
         S(498, 667), S(531, 678), S(524, 694), S(527, 678), S(527, 678), S(524, 694), S(531, 678), S(498, 667),
         S(512, 681), S(520, 719), S(555, 690), S(561, 659), S(561, 659), S(555, 690), S(520, 719), S(512, 681)},
        // KNIGHT
        {S(228, 352), S(417, 347), S(270, 444), S(456, 354), S(456, 354), S(270, 444), S(417, 347), S(228, 352),
         S(308, 398), S(380, 420), S(449, 396), S(480, 430), S(480, 430), S(449, 396), S(380, 420), S(308, 398),
         S(468, 356), S(424, 419), S(482, 455), S(521, 375), S(521, 375), S(482, 455), S(424, 419), S(468, 356),
         S(450, 355), S(428, 405), S(439, 446), S(455, 409), S(455, 409), S(439, 446), S(428, 405), S(450, 355),
         S(420, 368), S(408, 443), S(460, 415), S(440, 442), S(440, 442), S(460, 415), S(408, 443), S(420, 368),
         S(391, 335), S(427, 446), S(417, 444), S(440, 442), S(440, 442), S(417, 444), S(427, 446), S(391, 335),
         S(396, 335), S(376, 431), S(412, 378), S(420, 393), S(420, 393), S(412, 378), S(376, 431), S(396, 335),
         S(362, 344), S(374, 306), S(415, 325), S(396, 383), S(396, 383), S(415, 325), S(374, 306), S(362, 344)},
        // BISHOP
        {S(279, 387), S(396, 393), S(242, 407), S(411, 348), S(411, 348), S(242, 407), S(396, 393), S(279, 387),
         S(356, 426), S(412, 365), S(422, 331), S(377, 417), S(377, 417), S(422, 331), S(412, 365), S(356, 426),
         S(400, 359), S(396, 413), S(439, 397), S(478, 372), S(478, 372), S(439, 397), S(396, 413), S(400, 359),
         S(356, 376), S(434, 396), S(415, 399), S(463, 367), S(463, 367), S(415, 399), S(434, 396), S(356, 376),
         S(493, 329), S(424, 369), S(433, 402), S(472, 372), S(472, 372), S(433, 402), S(424, 369), S(493, 329),
         S(428, 385), S(441, 358), S(456, 358), S(424, 397), S(424, 397), S(456, 358), S(441, 358), S(428, 385),
         S(490, 325), S(463, 338), S(437, 386), S(431, 366), S(431, 366), S(437, 386), S(463, 338), S(490, 325),
         S(407, 376), S(447, 367), S(413, 355), S(451, 340), S(451, 340), S(413, 355), S(447, 367), S(407, 376)},
        // QUEEN
        {S(1276, 1252), S(1347, 1285), S(1202, 1316), S(1418, 1151), S(1418, 1151), S(1202, 1316), S(1347, 1285), S(1276, 1252),
         S(1242, 1253), S(1256, 1254), S(1215, 1380), S(1252, 1326), S(1252, 1326), S(1215, 1380), S(1256, 1254), S(1242, 1253),
         S(1260, 1307), S(1275, 1315), S(1298, 1272), S(1360, 1192), S(1360, 1192), S(1298, 1272), S(1275, 1315), S(1260, 1307),
         S(1269, 1316), S(1195, 1320), S(1268, 1252), S(1268, 1290), S(1268, 1290), S(1268, 1252), S(1195, 1320), S(1269, 1316),
         S(1252, 1295), S(1268, 1281), S(1298, 1228), S(1272, 1263), S(1272, 1263), S(1298, 1228), S(1268, 1281), S(1252, 1295),
         S(1261, 1311), S(1282, 1199), S(1271, 1276), S(1260, 1265), S(1260, 1265), S(1271, 1276), S(1282, 1199), S(1261, 1311),
         S(1352, 1078), S(1296, 1231), S(1292, 1171), S(1272, 1222), S(1272, 1222), S(1292, 1171), S(1296, 1231), S(1352, 1078),
         S(1215, 1268), S(1273, 1213), S(1249, 1215), S(1267, 1198), S(1267, 1198), S(1249, 1215), S(1273, 1213), S(1215, 1268)},
        // KING
        {S(1170, -280), S(-810, 281), S(-300, 191), S(236, 166), S(236, 166), S(-300, 191), S(-810, 281), S(1170, -280),
         S(-259, 45), S(33, 117), S(147, 39), S(472, 55), S(472, 55), S(147, 39), S(33, 117), S(-259, 45),
         S(-137, 77), S(366, -12), S(64, 62), S(150, -18), S(150, -18), S(64, 62), S(366, -12), S(-137, 77),
         S(37, 35), S(26, 46), S(-30, 34), S(-39, 27), S(-39, 27), S(-30, 34), S(26, 46), S(37, 35),
         S(-165, 66), S(-42, 33), S(-62, 37), S(-62, 26), S(-62, 26), S(-62, 37), S(-42, 33), S(-165, 66),
         S(-144, 32), S(-26, 10), S(-55, 31), S(-90, 42), S(-90, 42), S(-55, 31), S(-26, 10), S(-144, 32),
         S(-22, -9), S(-11, -4), S(-33, 22), S(-43, 27), S(-43, 27), S(-33, 22), S(-11, -4), S(-22, -9),
         S(-36, -11), S(-37, 14), S(-58, 25), S(8, -20), S(8, -20), S(-58, 25), S(-37, 14), S(-36, -11)},
    },
    .rook_mobility = S(4, 6),
    .knight_mobility = S(6, -11),
    .bishop_mobility = S(6, 1),
    .queen_mobility = S(3, 1),
    .shelter_second_rank = S(31, -31),
    .shelter_third_rank = S(30, -15),
    .castled_bonus = S(35, 35),
    .outpost = S(1, 10),
    .passed_connected = {S(0, 0), S(28, 78), S(98, 30), S(-28, 83), S(23, 119), S(163, 180), S(518, 181), S(0, 0)},
    .passed = {S(0, 0), S(-13, 84), S(47, 34), S(-42, 63), S(-55, 103), S(105, 89), S(304, 132), S(0, 0)},
    .connected = {S(0, 0), S(9, 6), S(11, 19), S(11, 26), S(23, 36), S(66, -8), S(100, 100), S(0, 0)},
    .pawn_weakness = S(4, -9),
    .tempo = S(38, 16),
    .bishop_pair = S(36, 54),
    .rook_open_file = S(67, -29),
    .rook_half_open_file = S(28, 1),
    .passed_enemy_king = {S(0, 0), S(-9, -4), S(-21, 6), S(-8, 19), S(-14, 38), S(-26, 48), S(30, 39), S(0, 0)},
    .passed_own_king = {S(0, 0), S(9, -9), S(2, -2), S(13, -14), S(19, -27), S(4, -24), S(-50, -7), S(0, 0)},
    .passed_blocked = {S(0, 0), S(17, -33), S(32, -29), S(-20, -11), S(4, -18), S(-63, -34), S(-97, -60), S(0, 0)},
    .king_zone_attacks = {S(0, -22), S(9, -1), S(16, -18), S(4, 11)},
    .king_attackers = {S(-28, -20), S(-29, 2), S(14, -16), S(63, 26), S(7, 99), S(234, 94), S(0, 0), S(0, 0)},
    .pawn_threat = {S(26, 3), S(82, -4), S(72, 88), S(76, 32), S(55, -7)},
    .minor_threat = {S(-5, 19), S(11, 53), S(40, 68), S(44, 58), S(29, 54)},
    .hanging = {S(13, 48), S(34, 9), S(8, 34), S(15, 9), S(48, -13)},
    .safe_checks = {S(88, -26), S(7, 43), S(91, -23), S(30, 21)},
    .unsafe_mobility = {S(-12, 5), S(-5, 7), S(-11, -2), S(-9, 12)},
    .bishop_own_pawns = S(-9, -1),
    .king_open_files = S(-18, -13),
};
// clang-format on

}  // namespace

const Eval_Weights& tuned_eval_weights() {
  static const Eval_Weights weights = [] {
    Eval_Weights w;
    // 1. The cannot-mate adjustment as a small bonus (+44 +- 30 Elo, 368 games): 10000
    // makes the engine steer into endings it scores near a hundred pawns up.
    w.cannot_mate_penalty = 50;
    // 2. The tapered form, every term a pair blended by the phase, with weights fitted to
    // labelled positions of self-play games (+125 +- 59 Elo, 122 games).
    w.tapered = true;
    // 3. Terms of the pieces: the side to move, the bishop pair, rooks on open and half-open
    // files; every weight fitted again with them (+28 +- 21 Elo, 755 games).
    // 4. Passed pawns: by rank, the distance of each king from the square in front of the
    // pawn, and a piece standing on it; every weight fitted again with them (+66 +- 40 Elo,
    // 218 games).
    // 5. Terms of the pieces' attacks (+59 +- 36 Elo, 244 games), counted in one pass over
    // them: attacks on the enemy king's zone (by kind and by the number of attackers), safe
    // checks, threats on enemy pieces (by pawns, by knights and bishops, on undefended
    // pieces), mobility onto squares enemy pawns attack; with them a bishop's own pawns on
    // its colour and the files at the king without own pawns. Every weight fitted again with
    // them.
    w.terms = FITTED;
    return w;
  }();
  return weights;
}
