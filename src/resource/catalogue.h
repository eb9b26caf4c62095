// The game's own texts in the player's language. English is written in the code itself (every
// text the game shows is passed through Tr as its English form, the msgid); every other language
// is one gettext catalogue in the data folder, locale/<code>.po, read here at run time (no libintl,
// no compiled .mo files). A text a catalogue does not translate, or any text while the language is
// English, comes back as its English form.
//
// The language starts as "auto": the first text asked for picks it from the environment
// (LanguageFromEnvironment), so the start-up question is already in the player's language without
// any call. SetLanguage changes it at any time; the catalogue of a language is read once, the
// first time that language is used with a data folder, and kept, so a reference Tr gave stays good
// for the rest of the run, whatever language is chosen afterwards.
//
// Problems in a catalogue (a line that is no part of an entry, a string left open, an unknown
// escape) are reported through the data report with the file and line; the entry holding the bad
// line is dropped and the rest of the file is read. Plain functions; the game reads on one thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The current language's text for `msgid`, else `msgid` itself. The overload with a context
// looks up the entry with that msgctxt (a word that has two translations in two places).
const std::string& Tr(std::string_view msgid);
// Marks a text for the catalogues where it is written (a table's labels); Tr translates it where
// it is shown. tools/po/check_catalogues.py finds the texts written in either.
#define N_(text) text
const std::string& Tr(std::string_view context, std::string_view msgid);

// "en", a code with a catalogue ("ja"), or "auto" (from the environment, at once). An unknown
// code is English.
void SetLanguage(const std::string& code);
// The language in use ("en", "ja", ...), never "auto".
std::string CurrentLanguage();

// The language the environment asks for, in gettext's order: LC_ALL, else LC_MESSAGES, else LANG
// names the locale; unless that is "C" or "POSIX" (or empty, which is "C"), LANGUAGE, a colon list,
// is tried first, entry by entry. A locale name "ja_JP.UTF-8@variant" matches a catalogue "ja_JP",
// else "ja". Nothing that matches a catalogue of the data folder (or "en") gives "en".
std::string LanguageFromEnvironment();

// What LanguageFromEnvironment weighs, apart from the process's environment: the four variables
// (empty when unset) and the codes there are catalogues for.
struct LocaleEnvironment {
    std::string language, lcAll, lcMessages, lang;
};
std::string ChooseLanguage(const LocaleEnvironment& environment, const std::vector<std::string>& available);

// "en" first, then the code of every locale/*.po of the data folder, in order of their names.
std::vector<std::string> Languages();
// The language's own name: the catalogue header's "X-Language-Name:" field when it has one, else
// the name known here ("English", "日本語"), else the code itself.
std::string LanguageName(const std::string& code);

// One catalogue read from the text of a .po file.
struct PoCatalogue {
    std::string language;                         // the header's "Language:" field
    std::string languageName;                     // the header's "X-Language-Name:" field
    std::map<std::string, std::string, std::less<>> messages;  // key: msgid, or msgctxt + '\x04' + msgid
};
// Reads .po text; `file` names it in the reports. Entries marked fuzzy, obsolete ones ("#~"), and
// those with an empty msgstr are left out, as gettext leaves them out. Returns the number of
// problems reported.
int ParsePo(std::string_view text, const std::string& file, PoCatalogue* out);

// The data file to load for `name` in the current language: locale/<code>/<name> when the data
// folder has that file (a picture with words in it, drawn for the language), else `name`.
std::string LocalisedDataName(const std::string& name);

// Tests: forget every catalogue read and go back to "auto".
void ResetLanguage();
