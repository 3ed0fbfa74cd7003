#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace digilex::testing_support {

// Everyday phrases of a language, as a person would type them on a telephone keypad, with the
// word list and the installed model to rank them by: the phrase meant must come first for at
// least `leastFirst` of them, and be among the best 10 for at least `leastInBest`. A digit in a
// phrase stands for itself ("vino 333").
struct EverydayPhrases {
  const char* name;
  const char* wordList;
  const char* model;
  std::size_t leastFirst;
  std::vector<std::string> phrases;
  std::size_t leastInBest = 0;
  // Measured only once the ranking's work was done, never tuned on.
  bool heldOut = false;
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
     "macchina nuova", "libro aperto",  "fiori freschi", "caffè nero",     "buon compleanno"},
    30};

inline const EverydayPhrases kEnglishPhrases{
    "English",
    "/usr/share/dict/american-english",
    "en_US",
    15,
    {"call now",    "car wash",  "happy hour", "fast cash",  "book now",      "free money",
     "good food",   "hot dogs",  "big sale",   "best deal",  "cash now",      "home loans",
     "new car",     "taxi cab",  "pet care",   "law firm",   "fresh flowers", "clean house",
     "pay less",    "buy now",   "hair salon", "auto parts", "movie night",   "cold beer",
     "flower shop", "gift shop", "home care",  "food truck", "ice cream",     "dog walker"},
    29};

// The same English phrases by the default, which the American list's language chooses.
inline const EverydayPhrases kEnglishDefaultPhrases{
    "English by default",    kEnglishPhrases.wordList,
    kEnglishPhrases.model,   21,
    kEnglishPhrases.phrases, 29};

// The words of one letter that Debian's Italian list lacks (before they joined it, no phrase
// could hold them).
inline const EverydayPhrases kItalianShortWordPhrases{
    "Italian with words of one letter",
    "/usr/share/dict/italian",
    "it_IT",
    4,
    {"a casa", "a domani", "io e te", "e poi", "è vero", "o no", "e allora"},
    6};

// Written as held out before the work on the default's evidence and measured once at its end
// (2027-01-04: 5 of 10 Italian first, 2 of 4 English vanity, 6 and 2 of 10 with digits); tuned
// on since, so no longer held out. The floors are those first figures, or higher where the
// second round raised them (with digits: 7 of 10 Italian, 5 of 10 English; English vanity 3 of
// 4, tow truck by WordNet's entry).
inline const EverydayPhrases kItalianOnceHeldOut{
    "Italian once held out",
    "/usr/share/dict/italian",
    "it_IT",
    5,
    {"ci sentiamo", "buon lavoro", "a presto", "sono stanco", "che bello", "ho fame", "andiamo via",
     "mi piace", "non lo so", "fa freddo"},
    10};

inline const EverydayPhrases kEnglishOnceHeldOut{
    "English vanity once held out",
    "/usr/share/dict/american-english",
    "en_US",
    3,
    {"tow truck", "get help", "call today", "roof repair"},
    4};

// Numbers that only words and digits spell, as a person writes them: the digits as a run.
inline const EverydayPhrases kItalianDigitsOnceHeldOut{
    "Italian with digits once held out",
    "/usr/share/dict/italian",
    "it_IT",
    7,
    {"bar 365", "hotel 24", "radio 105", "pizza 2000", "auto 77", "gelato 99", "studio 44",
     "cinema 3", "farmacia 24", "pane 365"},
    9};

inline const EverydayPhrases kEnglishDigitsOnceHeldOut{
    "English with digits once held out",
    "/usr/share/dict/american-english",
    "en_US",
    5,
    {"pizza 24", "taxi 247", "gym 365", "dial 411", "shop 24", "hotel 55", "radio 99", "club 77",
     "cafe 33", "movie 365"},
    7};

// Held out: written before the second round of work on the evidence, the short words and the
// digit runs, never tuned on, and measured once, after the digit-run rule (2027-01-04: 8 of 10
// Italian first, 2 of 4 English vanity, 6 and 6 of 10 with digits; all in the best 10 but one
// English phrase with digits), and again at the end of the third round (the digits before the
// words, the pairs counted once of words written often), with the second set below: 8 of 10
// Italian, 3 of 4 English vanity (lawn care second), 6 and 6 of 10 with digits, every phrase in
// the best 10 (towing 247 10th). The floors are the last figures; the goals were 9 of 10 first
// in Italian, 3 of 4 in English, 6 of 10 with digits, and every phrase in the best 10.
inline const EverydayPhrases kItalianHeldOut{
    "Italian held out",
    "/usr/share/dict/italian",
    "it_IT",
    8,
    {"ti voglio bene", "buona fortuna", "come va", "hai ragione", "arrivo subito", "dove sei",
     "buona giornata", "sto bene", "un bacio", "che ore sono"},
    10,
    true};

inline const EverydayPhrases kEnglishHeldOut{
    "English vanity held out",
    "/usr/share/dict/american-english",
    "en_US",
    3,
    {"lawn care", "car rental", "dry cleaning", "sushi bar"},
    4,
    true};

inline const EverydayPhrases kItalianDigitsHeldOut{
    "Italian with digits held out",
    "/usr/share/dict/italian",
    "it_IT",
    6,
    {"palestra 24", "officina 2000", "ristorante 33", "trattoria 21", "negozio 99", "tabacchi 7",
     "lavanderia 24", "forno 365", "libreria 2", "canale 5"},
    10,
    true};

inline const EverydayPhrases kEnglishDigitsHeldOut{
    "English with digits held out",
    "/usr/share/dict/american-english",
    "en_US",
    6,
    {"motel 6", "fitness 24", "locksmith 24", "towing 247", "burger 99", "deli 88", "forever 21",
     "store 24", "channel 5", "pier 39"},
    10,
    true};

// Held out, second set: written before the third round of work on the ranking (the digits'
// places, the short words, the evidence), never run while it was tuned, and measured once at its
// end (2027-01-04: 7 of 10 Italian first, 4 of 4 English vanity, 8 and 6 of 10 with digits; all
// in the best 10 but diner 24). The floors are those figures.
inline const EverydayPhrases kItalianHeldOutSecond{
    "Italian held out, second set",
    "/usr/share/dict/italian",
    "it_IT",
    7,
    {"buon natale", "mi manchi", "tutto a posto", "ho sonno", "che fai", "a dopo", "sei pronto",
     "ci penso io", "in bocca al lupo", "buona domenica"},
    10,
    true};

inline const EverydayPhrases kEnglishHeldOutSecond{
    "English vanity held out, second set",
    "/usr/share/dict/american-english",
    "en_US",
    4,
    {"auto glass", "tax help", "junk removal", "pool service"},
    4,
    true};

inline const EverydayPhrases kItalianDigitsHeldOutSecond{
    "Italian with digits held out, second set",
    "/usr/share/dict/italian",
    "it_IT",
    8,
    {"edicola 7", "macelleria 2", "albergo 3", "profumeria 12", "cantina 99", "caffè 88",
     "osteria 10", "pescheria 5", "fioraio 24", "mercato 365"},
    10,
    true};

inline const EverydayPhrases kEnglishDigitsHeldOutSecond{
    "English with digits held out, second set",
    "/usr/share/dict/american-english",
    "en_US",
    6,
    {"diner 24", "garage 99", "plumber 247", "salon 55", "bakery 7", "pharmacy 24", "studio 54",
     "route 66", "catering 365", "dental 24"},
    9,
    true};

}  // namespace digilex::testing_support
