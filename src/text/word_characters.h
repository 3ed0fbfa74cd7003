#pragma once

#include <string>
#include <string_view>

namespace digilex::text {

// What Unicode says of the characters of words, for the word lists and the word frequencies.
// Each function takes well-formed UTF-8.

// `text` in Normalization Form C (the composed spelling: città as one character for the à,
// whichever way it came).
std::string composed(std::string_view text);

// `text` in small letters, character by character (Casa and CASA are casa; ß stays ß), in NFC.
std::string smallLetters(std::string_view text);

// `text` in capitals, character by character (casa and Casa are CASA, è is È), in NFC.
std::string capitalLetters(std::string_view text);

// The folded letters of `text` alone (see letter_folding.h), other characters dropped: the key
// under which spellings that differ only in accents, case and apostrophes meet (CITTA', città
// and Città are all citta).
std::string foldedLetters(std::string_view text);

// Whether `c` is a letter (Unicode's categories L), or a mark (M: the accents of a letter
// written after it).
bool isLetter(char32_t c);
bool isMark(char32_t c);

// Whether `c` separates words: Unicode white space (the ASCII blanks, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool isBlank(char32_t c);

// Whether `c` is a control character: C0 (below U+0020), DEL and C1 (U+0080 to U+009F).
bool isControl(char32_t c);

}  // namespace digilex::text
