#pragma once
// Writes the compiled grammar folder that the recogniser loads.
//
// Layout of the compiled folder (every value is a 16-bit word written in the byte order chosen at
// load time; CallFlex chooses low byte first; "T" is the number of 16-bit words that follow the
// first word of the file; "positions" count 16-bit words from the word after T):
//
//  word.lis      text: one word per line ending in "\n", in word-list order ("_SIL" first).
//  net.bin       T; HMM total (= HMM entries x set count); symbol count S; word count; set count;
//                HMM entries per set; position of the start list (= S + 7); position of the stop
//                list; S positions, one per symbol; the start list; the stop list; the S symbols.
//                A list is 0, its length, its entries (symbol numbers).
//                A symbol is: HMM entry number; successor count (| 0x8000 when the symbol ends a
//                word); the successor symbol numbers; and only when it ends a word, its word number.
//  hmm2phone.bin the phone of each HMM entry (255 for the silence entry 0); no count, no T.
//  hmm.bin       T; HMM total positions (one per record); then the records: for each set s the
//                silence HMM, then HMM entries 1..n-1 (record of HMM h in set s = s x entries + h).
//                A record is the position of its transition record in tran.bin, then one
//                density number (index into pdf.bin) per emitting state (state count - 1 values).
//                The first record position equals the HMM total.
//  tran.bin      T; transition records in order of first use: state count n, then n x n - 1
//                values (the n x n matrix without its first entry), copied from the model set.
//  pdf.bin       density count D; then D positions of each density inside mixture.bin (no T).
//  mixture.bin   T; densities in order of first use: component count n, then n triples
//                (weight, mean number into mu.bin, variance number into var.bin).
//  mu.bin        mean count M; then M means: packed form = static-count words per mean (word i:
//                high byte = coded static coefficient i, low byte = coded delta coefficient
//                i + static count); 16-bit form = dim words per mean.
//  var.bin       variance count V; then V variances in the same two forms.
//  gconst.bin    V; then the Gaussian constant of each variance of var.bin, same order.
//  scale.bin     2 x dim words, no count: the left shift used to pack each mean coefficient, then
//                each variance coefficient; written whenever a packed form is written.
//                Coding v with shift s: m = |v| << s limited to 0x7FFF;
//                m += 128 when m < 0x7F00; keep m & 0xFF00 with v's sign; the byte stored is the
//                high byte of that 16-bit value (so decoding is (int8 byte << 8) >> s).
//  dim.bin       one word: the static count (dim / 2).
//  config.bin    three words: 1 when means are packed, 1 when variances are packed, byte-order
//                flag (1 = low byte first).
//  o2amidx.bin   mean count word; then one byte per compiled mean (its quantisation class, low
//                byte). Not read by the recogniser.
//  vqcentr.bin   C, D, then C x D centroid words. Not read by the recogniser.
//  sent_len.bin  written by gramlen, not here: one int32 little-endian, the largest number of
//                words in any alternative of the grammar.

#include <string>

class CRecoFlex;

// Writes every compiled file of `flex` into `folder`. Returns 0 (8 when resultFlag is set),
// 5 when byte model data would have to be written in the 16-bit form, 1 when a file fails; then
// `why`, when given, says which file and why: a value the 16-bit format cannot hold (the grammar is
// too large for it) or a file that could not be written.
int OutputGrammar(CRecoFlex& flex, const std::string& folder, bool packMeans, bool packVariances,
                  int resultFlag, std::string* why = nullptr);
