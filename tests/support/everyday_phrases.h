#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace digilex::testing_support {

// Everyday phrases of a language, as a person would type them on a telephone keypad, with the
// word list and the installed model to rank them by: the phrase meant must come first for at
// least `leastFirst` of them.
struct EverydayPhrases {
  const char* name;
  const char* wordList;
  const char* model;
  std::size_t leastFirst;
  std::vector<std::string> phrases;
};

inline const EverydayPhrases kItalianPhrases{
    "Italian",
    "/usr/share/dict/italian",
    "it_IT",
    24,
    {"amore mio",      "casa mia",      "vino rosso",    "buona sera",     "buona notte",
     "grazie mille",   "ciao bella",    "tanti auguri",  "per favore",     "va bene",
     "come stai",      "ti amo",        "dolce vita",    "acqua minerale", "pane fresco",
     "mare blu",       "cielo azzurro", "prima classe",  "anno nuovo",     "buon viaggio",
     "carta bianca",   "porta aperta",  "tutto bene",    "buon appetito",  "piazza grande",
     "macchina nuova", "libro aperto",  "fiori freschi", "caffè nero",     "buon compleanno"}};

inline const EverydayPhrases kEnglishPhrases{
    "English",
    "/usr/share/dict/american-english",
    "en_US",
    15,
    {"call now",    "car wash",  "happy hour", "fast cash",  "book now",      "free money",
     "good food",   "hot dogs",  "big sale",   "best deal",  "cash now",      "home loans",
     "new car",     "taxi cab",  "pet care",   "law firm",   "fresh flowers", "clean house",
     "pay less",    "buy now",   "hair salon", "auto parts", "movie night",   "cold beer",
     "flower shop", "gift shop", "home care",  "food truck", "ice cream",     "dog walker"}};

}  // namespace digilex::testing_support
