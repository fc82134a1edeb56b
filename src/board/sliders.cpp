// Sliding attacks by multiplication: for each square the line squares whose occupancy can
// stop a rook or a bishop (the relevance mask), a multiplier that maps every occupancy of
// the mask to a distinct index (the few that share an index have the same attacks), and one
// shared table of the attack sets. The multipliers were found once by a search over sparse
// random numbers and are fixed here: building the tables only fills them.
#include "board/sliders.h"

#include <bit>

Magic rook_magics[64];
Magic bishop_magics[64];

namespace {

constexpr bitboard ROOK_MULTIPLIERS[64] = {
    0x1080004008801020ULL, 0x0840092002c03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000a001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021d00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000a0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000a00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040a00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xc100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000a0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040a00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04c1002414824001ULL, 0x020020000b001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};
constexpr bitboard BISHOP_MULTIPLIERS[64] = {
    0xa010041108003100ULL, 0x006082020a002900ULL, 0x6810010619200000ULL, 0x08281a0520000408ULL,
    0x0001104001000400ULL, 0x0018901008048400ULL, 0x00040a0210245280ULL, 0x000200210808a402ULL,
    0x9140048410821200ULL, 0x0800091010820041ULL, 0x20504804832202c0ULL, 0x0100091401081000ULL,
    0x8021011140000012ULL, 0x0810020804450400ULL, 0x208b0542109008a2ULL, 0x0080084a08040204ULL,
    0x0040e2a80811244cULL, 0x2505022008008108ULL, 0x0430220100420040ULL, 0x010a040420220040ULL,
    0x1105000290400000ULL, 0x0093001200822120ULL, 0x4000a62048043004ULL, 0x280120048a015004ULL,
    0x006090002a020814ULL, 0x44042000240800d0ULL, 0x01102800040a4400ULL, 0x1004080080220040ULL,
    0x0001001011004024ULL, 0x0010044000805040ULL, 0x0914041200820100ULL, 0x0004821012821480ULL,
    0x0024040500c05021ULL, 0x0088611002080200ULL, 0x0116080a00040020ULL, 0x4000020080080080ULL,
    0x2450450140840040ULL, 0x0000880201484100ULL, 0x0222020404020092ULL, 0x8081110600002e00ULL,
    0x2842101105000801ULL, 0x1100809008001025ULL, 0x00020202221c0400ULL, 0x0422014022009020ULL,
    0x0210046102100c00ULL, 0xc004008082029102ULL, 0x00aa461801101200ULL, 0x0404080080201108ULL,
    0x020542108c205002ULL, 0x0410544804100100ULL, 0x0040910841100000ULL, 0x0400200042021100ULL,
    0x00004204850400c0ULL, 0x0200100410a42102ULL, 0x1040020801210102ULL, 0x0805040410420000ULL,
    0x2884804130100200ULL, 0x800c262201242000ULL, 0x1058000194108800ULL, 0x0014221054420204ULL,
    0x0104000012a02200ULL, 0x0200881003300100ULL, 0x0140400202840100ULL, 0x0402020801010201ULL,
};

// One entry per occupancy of each square's mask: 102,400 for the rooks and 5,248 for the
// bishops (841 KiB together).
constexpr int ROOK_ENTRIES = 102400;
constexpr int BISHOP_ENTRIES = 5248;
bitboard rook_table[ROOK_ENTRIES];
bitboard bishop_table[BISHOP_ENTRIES];

constexpr int ROOK_STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_STEPS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The squares reached from sq along the four directions, each line ending at its first
// occupied square (included) or at the edge.
bitboard walk(int sq, bitboard occupied, const int (*steps)[2]) {
  bitboard set = 0;
  for (int d = 0; d < 4; d++) {
    int file = sq % 8 + steps[d][0], rank = sq / 8 + steps[d][1];
    for (; file >= 0 && file < 8 && rank >= 0 && rank < 8; file += steps[d][0], rank += steps[d][1]) {
      const bitboard bit = bitboard(1) << (rank * 8 + file);
      set |= bit;
      if (occupied & bit) break;
    }
  }
  return set;
}

// The squares of the empty board's lines whose occupancy matters: each line without its
// last square, which is attacked whether it is occupied or not.
bitboard relevance(int sq, const int (*steps)[2]) {
  bitboard set = 0;
  for (int d = 0; d < 4; d++) {
    int file = sq % 8 + steps[d][0], rank = sq / 8 + steps[d][1];
    for (; file + steps[d][0] >= 0 && file + steps[d][0] < 8 && rank + steps[d][1] >= 0 &&
           rank + steps[d][1] < 8;
         file += steps[d][0], rank += steps[d][1])
      set |= bitboard(1) << (rank * 8 + file);
  }
  return set;
}

void build(Magic* magics, const bitboard* multipliers, bitboard* table, const int (*steps)[2]) {
  bitboard* next = table;
  for (int sq = 0; sq < 64; sq++) {
    Magic& m = magics[sq];
    m.mask = relevance(sq, steps);
    m.multiplier = multipliers[sq];
    m.shift = unsigned(64 - std::popcount(m.mask));
    m.attacks = next;
    // Every subset of the mask, by the carry-rippler enumeration.
    bitboard subset = 0;
    do {
      next[m.index(subset)] = walk(sq, subset, steps);
      subset = (subset - m.mask) & m.mask;
    } while (subset);
    next += std::size_t(1) << std::popcount(m.mask);
  }
}

}  // namespace

void init_sliders() {
  // The contents depend on nothing else: built once, however often this is called.
  static const bool built = (build(rook_magics, ROOK_MULTIPLIERS, rook_table, ROOK_STEPS),
                             build(bishop_magics, BISHOP_MULTIPLIERS, bishop_table, BISHOP_STEPS),
                             true);
  (void)built;
}
