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

// The weights fitted by `korvane tune` (doc/tuning.md). Steps 2 to 5 on the positions of
// `scripts/make-tuning-data --games 5000 --seed 1 --nodes 25000 --depth 8`, the label half
// the result and half the score: 1500 epochs at rate 1 from the classic weights in the
// tapered form (step 2), then, each time with the terms of the next step added, 1500 more
// from those of the step before (steps 3 to 5). Step 6: 1500 more from those of step 5 on
// the positions of all 16000 games of the same command (`--games 16000`), the label a
// quarter the result and three quarters the score (`--result-weight 0.25`). Each table is
// written as its owner sees the board.
// clang-format off
constexpr Term_Weights FITTED = {
    .piece_square = {
        // PAWN
        {S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100),
         S(300, 73), S(137, 178), S(211, 142), S(355, 110), S(355, 110), S(211, 142), S(137, 178), S(300, 73),
         S(142, 117), S(126, 130), S(142, 122), S(119, 116), S(119, 116), S(142, 122), S(126, 130), S(142, 117),
         S(91, 112), S(102, 101), S(103, 98), S(108, 89), S(108, 89), S(103, 98), S(102, 101), S(91, 112),
         S(85, 103), S(85, 97), S(105, 85), S(109, 78), S(109, 78), S(105, 85), S(85, 97), S(85, 103),
         S(74, 96), S(99, 84), S(86, 94), S(82, 103), S(82, 103), S(86, 94), S(99, 84), S(74, 96),
         S(73, 103), S(105, 102), S(98, 109), S(73, 116), S(73, 116), S(98, 109), S(105, 102), S(73, 103),
         S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100), S(100, 100)},
        // ROOK
        {S(578, 691), S(596, 688), S(659, 661), S(574, 697), S(574, 697), S(659, 661), S(596, 688), S(578, 691),
         S(572, 675), S(539, 697), S(603, 679), S(652, 666), S(652, 666), S(603, 679), S(539, 697), S(572, 675),
         S(551, 683), S(586, 677), S(601, 679), S(600, 679), S(600, 679), S(601, 679), S(586, 677), S(551, 683),
         S(539, 687), S(556, 691), S(589, 687), S(573, 692), S(573, 692), S(589, 687), S(556, 691), S(539, 687),
         S(523, 689), S(551, 684), S(564, 685), S(545, 687), S(545, 687), S(564, 685), S(551, 684), S(523, 689),
         S(506, 682), S(538, 673), S(526, 689), S(524, 682), S(524, 682), S(526, 689), S(538, 673), S(506, 682),
         S(501, 659), S(552, 651), S(550, 659), S(544, 661), S(544, 661), S(550, 659), S(552, 651), S(501, 659),
         S(533, 651), S(539, 668), S(573, 649), S(582, 634), S(582, 634), S(573, 649), S(539, 668), S(533, 651)},
        // KNIGHT
        {S(280, 275), S(329, 377), S(302, 414), S(568, 308), S(568, 308), S(302, 414), S(329, 377), S(280, 275),
         S(382, 357), S(385, 403), S(467, 399), S(535, 382), S(535, 382), S(467, 399), S(385, 403), S(382, 357),
         S(444, 361), S(454, 403), S(501, 424), S(543, 393), S(543, 393), S(501, 424), S(454, 403), S(444, 361),
         S(470, 349), S(473, 399), S(484, 423), S(507, 398), S(507, 398), S(484, 423), S(473, 399), S(470, 349),
         S(453, 357), S(457, 406), S(494, 412), S(491, 418), S(491, 418), S(494, 412), S(457, 406), S(453, 357),
         S(423, 345), S(460, 382), S(456, 426), S(476, 414), S(476, 414), S(456, 426), S(460, 382), S(423, 345),
         S(412, 303), S(432, 370), S(440, 383), S(452, 386), S(452, 386), S(440, 383), S(432, 370), S(412, 303),
         S(357, 270), S(408, 304), S(414, 340), S(413, 364), S(413, 364), S(414, 340), S(408, 304), S(357, 270)},
        // BISHOP
        {S(429, 332), S(360, 397), S(290, 374), S(320, 352), S(320, 352), S(290, 374), S(360, 397), S(429, 332),
         S(404, 347), S(457, 337), S(439, 336), S(452, 336), S(452, 336), S(439, 336), S(457, 337), S(404, 347),
         S(448, 329), S(472, 338), S(476, 347), S(480, 342), S(480, 342), S(476, 347), S(472, 338), S(448, 329),
         S(437, 331), S(468, 355), S(471, 343), S(500, 326), S(500, 326), S(471, 343), S(468, 355), S(437, 331),
         S(467, 313), S(472, 329), S(474, 353), S(505, 317), S(505, 317), S(474, 353), S(472, 329), S(467, 313),
         S(463, 328), S(481, 329), S(485, 325), S(468, 346), S(468, 346), S(485, 325), S(481, 329), S(463, 328),
         S(483, 342), S(498, 297), S(477, 314), S(477, 314), S(477, 314), S(477, 314), S(498, 297), S(483, 342),
         S(468, 324), S(437, 331), S(452, 317), S(477, 298), S(477, 298), S(452, 317), S(437, 331), S(468, 324)},
        // QUEEN
        {S(1290, 1218), S(1353, 1188), S(1284, 1222), S(1410, 1170), S(1410, 1170), S(1284, 1222), S(1353, 1188), S(1290, 1218),
         S(1286, 1175), S(1268, 1204), S(1302, 1227), S(1284, 1222), S(1284, 1222), S(1302, 1227), S(1268, 1204), S(1286, 1175),
         S(1289, 1216), S(1319, 1197), S(1296, 1219), S(1319, 1177), S(1319, 1177), S(1296, 1219), S(1319, 1197), S(1289, 1216),
         S(1320, 1189), S(1269, 1262), S(1297, 1184), S(1312, 1196), S(1312, 1196), S(1297, 1184), S(1269, 1262), S(1320, 1189),
         S(1308, 1181), S(1307, 1202), S(1314, 1180), S(1303, 1196), S(1303, 1196), S(1314, 1180), S(1307, 1202), S(1308, 1181),
         S(1305, 1152), S(1319, 1144), S(1315, 1195), S(1304, 1165), S(1304, 1165), S(1315, 1195), S(1319, 1144), S(1305, 1152),
         S(1330, 1123), S(1315, 1160), S(1329, 1102), S(1320, 1147), S(1320, 1147), S(1329, 1102), S(1315, 1160), S(1330, 1123),
         S(1296, 1132), S(1321, 1124), S(1309, 1116), S(1312, 1131), S(1312, 1131), S(1309, 1116), S(1321, 1124), S(1296, 1132)},
        // KING
        {S(1015, -175), S(-593, 198), S(-225, 147), S(349, 116), S(349, 116), S(-225, 147), S(-593, 198), S(1015, -175),
         S(20, 12), S(3, 96), S(107, 78), S(364, 21), S(364, 21), S(107, 78), S(3, 96), S(20, 12),
         S(-69, 44), S(31, 63), S(80, 46), S(56, 17), S(56, 17), S(80, 46), S(31, 63), S(-69, 44),
         S(-176, 68), S(-61, 56), S(-57, 47), S(-97, 23), S(-97, 23), S(-57, 47), S(-61, 56), S(-176, 68),
         S(-162, 58), S(-102, 49), S(-69, 43), S(-40, 26), S(-40, 26), S(-69, 43), S(-102, 49), S(-162, 58),
         S(-138, 35), S(-16, 18), S(-62, 33), S(-71, 41), S(-71, 41), S(-62, 33), S(-16, 18), S(-138, 35),
         S(-22, 1), S(7, 6), S(-7, 14), S(-28, 25), S(-28, 25), S(-7, 14), S(7, 6), S(-22, 1),
         S(-29, -16), S(-11, 1), S(-39, 20), S(22, -23), S(22, -23), S(-39, 20), S(-11, 1), S(-29, -16)},
    },
    .rook_mobility = S(6, 5),
    .knight_mobility = S(6, -11),
    .bishop_mobility = S(7, 3),
    .queen_mobility = S(4, 1),
    .shelter_second_rank = S(29, -19),
    .shelter_third_rank = S(20, -15),
    .castled_bonus = S(35, 35),
    .outpost = S(2, 11),
    .passed_connected = {S(0, 0), S(-7, 53), S(63, 31), S(-69, 105), S(-48, 148), S(142, 160), S(618, 162), S(0, 0)},
    .passed = {S(0, 0), S(-27, 62), S(30, 32), S(-87, 89), S(-106, 125), S(90, 99), S(295, 128), S(0, 0)},
    .connected = {S(0, 0), S(13, 1), S(13, 11), S(13, 14), S(22, 27), S(53, 27), S(100, 100), S(0, 0)},
    .pawn_weakness = S(1, -9),
    .tempo = S(49, 19),
    .bishop_pair = S(30, 75),
    .rook_open_file = S(69, -26),
    .rook_half_open_file = S(27, 5),
    .passed_enemy_king = {S(0, 0), S(2, -3), S(-24, 10), S(-14, 20), S(-14, 34), S(-17, 49), S(10, 47), S(0, 0)},
    .passed_own_king = {S(0, 0), S(2, -5), S(11, -10), S(31, -26), S(29, -31), S(-1, -23), S(-46, -12), S(0, 0)},
    .passed_blocked = {S(0, 0), S(-3, -26), S(3, -16), S(-23, -17), S(5, -28), S(-26, -37), S(-47, -104), S(0, 0)},
    .king_zone_attacks = {S(9, -24), S(15, -10), S(20, -19), S(9, 13)},
    .king_attackers = {S(-20, -19), S(-30, 9), S(11, -5), S(46, 39), S(106, 1), S(52, 64), S(0, 0), S(0, 0)},
    .pawn_threat = {S(11, -5), S(97, 3), S(78, 63), S(82, 20), S(59, -17)},
    .minor_threat = {S(-9, 21), S(16, 51), S(46, 41), S(61, 37), S(39, 62)},
    .hanging = {S(16, 42), S(33, 26), S(17, 33), S(21, 13), S(44, -19)},
    .safe_checks = {S(81, -27), S(10, 33), S(101, -23), S(27, 31)},
    .unsafe_mobility = {S(-15, 3), S(-5, -2), S(-14, -4), S(-8, 15)},
    .bishop_own_pawns = S(-8, 2),
    .king_open_files = S(-30, -6),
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
    // 6. Every weight fitted again on three times the positions, labelled more by the score
    // than by the result (+76 +- 43 Elo, 130 games).
    w.terms = FITTED;
    return w;
  }();
  return weights;
}
