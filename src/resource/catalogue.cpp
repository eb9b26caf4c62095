/*
 * Turns the game's English texts into the player's language through a gettext catalogue read from
 * the data folder. Tr calls Resolve first, which settles the language from the request or the
 * environment, loads its catalogue on first use and lists the data files drawn for it; later
 * lookups go straight to the loaded map. File text passes line by line into PoReader, which
 * gathers one entry at a time and stores it when Flush finds it complete. The choice, the
 * catalogues and the strings handed out share one static state with no lock, so calls must come
 * from one thread. SetLanguage only notes the request, and the next call that resolves acts on it.
 */
#include "resource/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "platform/file_read.h"
#include "resource/data_folder.h"
#include "resource/data_report.h"

namespace {

// No catalogue comes near this; a wrong file that is far larger is refused before it is read.
constexpr uint64_t kMaxCatalogueBytes = uint64_t{4} << 20;
// A language's pictures live in locale/<code>/; more files than this is not a language folder.
constexpr int kMaxLocalisedFiles = 4096;

// The loop has no step of its own: DecodeUtf8 must move i past each character it accepts. Empty
// text counts as valid.
bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (!DecodeUtf8(s, &i)) return false;
    return true;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A quoted string with gettext's C escapes, the whole of `s` (blanks around it allowed). On a
// fault returns nullopt with *why set.
std::optional<std::string> ParseQuoted(std::string_view s, std::string* why) {
    s = TrimRight(TrimLeft(s));
    if (s.empty() || s.front() != '"') {
        *why = "a quoted string was expected";
        return std::nullopt;
    }
    // From here i is always the next unread byte of s. Each read is preceded by a length check, so
    // a line that ends in the middle of a string or right after a backslash gives a report, not a
    // read past the end.
    std::string out;
    size_t i = 1;
    for (;;) {
        if (i >= s.size()) {
            *why = "the string is not closed (a '\"' is missing at the end of the line)";
            return std::nullopt;
        }
        const char c = s[i++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) {
            *why = "the string is not closed (a '\"' is missing at the end of the line)";
            return std::nullopt;
        }
        const char e = s[i++];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\'': out += '\''; break;
            case '?': out += '?'; break;
            case 'x': {
                int value = 0, digits = 0;
                // At most two digits are taken, so "\x41B" is the byte 0x41 followed by a plain
                // "B". Or-ing a letter with 0x20 makes it lower case, so 'F' and 'f' both give 15.
                while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])) && digits < 2) {
                    const char h = s[i++];
                    value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) {
                    *why = "\\x is not followed by a hexadecimal digit";
                    return std::nullopt;
                }
                out += static_cast<char>(value);
                break;
            }
            default:
                // One to three octal digits: "\101" runs 1, 8, 65 and gives "A". Three digits can
                // reach 511, hence the check against 255 before the value is cut to a char.
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (i < s.size() && s[i] >= '0' && s[i] <= '7' && digits < 3) {
                        value = value * 8 + (s[i++] - '0');
                        ++digits;
                    }
                    if (value > 255) {
                        *why = "the octal escape is larger than a byte";
                        return std::nullopt;
                    }
                    out += static_cast<char>(value);
                    break;
                }
                *why = std::string("unknown escape \\") + (e >= 0x20 && e < 0x7F ? std::string(1, e) : "?");
                return std::nullopt;
        }
    }
    if (!TrimLeft(s.substr(i)).empty()) {
        *why = "text after the closing '\"'";
        return std::nullopt;
    }
    return out;
}

// The header's "Name: value" fields, one a line of its msgstr.
std::string HeaderField(const std::string& header, std::string_view name) {
    // The colon must follow the name directly, so "Language" does not pick up a "Language-Team:
    // ..." line. The match is case-sensitive, the first matching line wins, and a field that is
    // absent looks the same as an empty one.
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        std::string_view line(header.data() + start, end - start);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
            return std::string(TrimRight(TrimLeft(line.substr(name.size() + 1))));
        start = end + 1;
    }
    return "";
}

// Builds one entry at a time from the lines it is fed. An entry ends at an empty line, at a remark
// after its msgstr, or when a new msgctxt or msgid follows its msgstr. Nothing marks the end of
// the text, so the caller must call Flush once after the last line or the final entry is lost. It
// keeps a reference to the file name and a pointer to the result, and both must outlive it.
class PoReader {
public:
    PoReader(const std::string& file, PoCatalogue* out) : file_(file), out_(out) {}

    void Line(std::string_view raw, int number) {
        const std::string_view line = TrimLeft(raw);
        if (TrimRight(line).empty()) {
            Flush();
            return;
        }
        if (line.front() == '#') {
            if (line.size() >= 2 && line[1] == '~') return;  // an obsolete entry, kept only for translators
            // A remark between a msgid and its msgstr does not end the entry, but one after the
            // msgstr belongs to the next entry. Flushing has to come before the fuzzy mark is set,
            // because Flush clears that mark and would otherwise apply it to the wrong entry.
            if (HasMsgstr() || bad_) Flush();
            if (line.size() >= 2 && line[1] == ',' && line.find("fuzzy") != std::string_view::npos) fuzzy_ = true;
            return;
        }
        if (bad_) {
            // The rest of an entry already left out goes with it, unreported; a new entry starts afresh.
            if (line.front() == '"' || line.substr(0, 6) == "msgstr" || line.substr(0, 12) == "msgid_plural") return;
            Flush();
        }
        if (line.front() == '"') {
            // field_ is the string the last keyword line opened; it is null at the start of an
            // entry and after a bad line, so stray text is reported instead of being added to an
            // older string.
            if (!field_) {
                Bad(number, "a string that continues no msgid, msgstr or msgctxt");
                return;
            }
            std::string why;
            auto text = ParseQuoted(line, &why);
            if (!text) {
                Bad(number, why);
                return;
            }
            *field_ += *text;
            return;
        }
        size_t keywordEnd = 0;
        while (keywordEnd < line.size() && line[keywordEnd] != ' ' && line[keywordEnd] != '\t' &&
               line[keywordEnd] != '"')
            ++keywordEnd;
        const std::string_view keyword = line.substr(0, keywordEnd);
        const std::string_view rest = line.substr(keywordEnd);
        std::string why;
        std::optional<std::string> text;
        // Reads the string after the keyword into text and reports a fault itself, so callers just
        // return on false. The blanks before the quote are ParseQuoted's to skip, and msgid"x"
        // with no blank works too, since the keyword also ends at a quote.
        auto quoted = [&]() {
            text = ParseQuoted(rest, &why);
            if (!text) Bad(number, why);
            return text.has_value();
        };
        if (keyword == "msgctxt" || keyword == "msgid") {
            // Lets entries follow each other without an empty line between them: once a msgstr has
            // been read, the next msgctxt or msgid can only start a new entry.
            if (HasMsgstr()) Flush();
            if (keyword == "msgctxt" && (context_ || msgid_)) {
                Bad(number, "msgctxt after the entry's msgid or a second msgctxt (an empty line or a msgstr is missing)");
                return;
            }
            if (keyword == "msgid" && msgid_) {
                Bad(number, "a second msgid before the entry's msgstr");
                return;
            }
            // The entry starts here even when its string cannot be read, so that its other lines
            // go with it rather than being taken for a new one.
            std::optional<std::string>& slot = keyword == "msgctxt" ? context_ : msgid_;
            slot.emplace();
            if (keyword == "msgid") msgidLine_ = number;
            if (!quoted()) return;
            *slot = std::move(*text);
            field_ = &*slot;
            return;
        }
        if (keyword == "msgid_plural") {
            if (!msgid_ || HasMsgstr()) {
                Bad(number, "msgid_plural without a msgid before it");
                return;
            }
            if (!quoted()) return;
            plural_ = std::move(*text);
            field_ = &plural_;
            return;
        }
        if (keyword.substr(0, 6) == "msgstr") {
            const std::string_view index = keyword.substr(6);
            // -1 stands for a plain msgstr without an index. The index with its brackets is held
            // to 5 characters, so "[12]" gives 12 and the largest possible value is 999, which
            // cannot overflow.
            int form = -1;
            if (!index.empty()) {
                if (index.size() < 3 || index.front() != '[' || index.back() != ']' || index.size() > 5) {
                    Bad(number, "msgstr's index must be written msgstr[N]");
                    return;
                }
                form = 0;
                for (char c : index.substr(1, index.size() - 2)) {
                    if (c < '0' || c > '9') {
                        Bad(number, "msgstr's index must be written msgstr[N]");
                        return;
                    }
                    form = form * 10 + (c - '0');
                }
            }
            if (!msgid_) {
                Bad(number, "msgstr without a msgid before it");
                return;
            }
            if (!quoted()) return;
            // A plain msgstr and msgstr[0] fill the same slot, so having both counts as a second
            // msgstr. Higher forms are parsed, so that their faults are reported and their
            // continued lines have a place to go, but Keep stores only the first form.
            if (form < 0 || form == 0) {
                if (msgstr_) {
                    Bad(number, "a second msgstr for one msgid");
                    return;
                }
                msgstr_ = std::move(*text);
                field_ = &*msgstr_;
            } else {
                otherForms_.push_back(std::move(*text));
                // Taken anew after each push_back, since growing the vector can move its strings
                // and leave an older pointer dangling.
                field_ = &otherForms_.back();
            }
            return;
        }
        if (HasMsgstr()) Flush();  // what came before it was a whole entry
        Bad(number, "\"" + Printable(keyword, 40) + "\" is not a line of a catalogue (msgctxt, msgid, msgstr, a \"string\" or a # remark)");
    }

    // Closes the current entry and clears everything that belongs to it; with no entry begun it
    // only resets. An entry with a msgid but only msgstr[1] or higher is reported as having no
    // msgstr. The bad_ test matters because an unreadable msgid is left as an empty string, which
    // Keep would take for the header. headerSeen_ is not reset, as it holds for the whole file.
    void Flush() {
        if (msgid_ && !msgstr_ && !bad_) Report(msgidLine_, "the msgid has no msgstr");
        if (msgid_ && msgstr_ && !bad_) Keep();
        context_.reset();
        msgid_.reset();
        msgstr_.reset();
        plural_.clear();
        otherForms_.clear();
        // The strings field_ may point to have just been destroyed or emptied, so it must not
        // survive them.
        field_ = nullptr;
        fuzzy_ = false;
        bad_ = false;
        msgidLine_ = 0;
    }

    int problems = 0;

private:
    bool HasMsgstr() const { return msgstr_.has_value() || !otherForms_.empty(); }

    void Report(int line, const std::string& what) {
        ReportDataProblemAt(file_, line, what);
        ++problems;
    }
    // A line that cannot be read: the entry it belongs to, if one has begun, is left out.
    void Bad(int line, const std::string& what) {
        // Only an entry already begun with a msgctxt or msgid is marked bad. A stray line outside
        // an entry leaves bad_ false, so the lines after it are still read normally.
        const bool inEntry = context_ || msgid_;
        Report(line, what + (inEntry ? "; the entry is left out" : "; the line is ignored"));
        bad_ = inEntry;
        field_ = nullptr;
    }

    void Keep() {
        // In gettext the entry with an empty msgid and no context carries the catalogue's header.
        // It is handled before the fuzzy test below, so a header marked fuzzy still gives its
        // fields. Later headers are ignored without a report.
        const bool header = msgid_->empty() && !context_;
        if (header) {
            if (!headerSeen_) {
                headerSeen_ = true;
                out_->language = HeaderField(*msgstr_, "Language");
                out_->languageName = HeaderField(*msgstr_, "X-Language-Name");
                if (!ValidUtf8(out_->languageName)) {
                    Report(msgidLine_, "the header's X-Language-Name is not UTF-8 text; the language goes by its code");
                    out_->languageName.clear();
                }
                const std::string type = HeaderField(*msgstr_, "Content-Type");
                const size_t charset = type.find("charset=");
                if (charset != std::string::npos) {
                    std::string name = type.substr(charset + 8);
                    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    // "charset" itself is let through because gettext's template has the unfilled
                    // "charset=CHARSET", lower-cased here. Another charset is only reported; the
                    // entries are still read, and each must pass the UTF-8 check on its own.
                    if (name != "utf-8" && name != "utf8" && name != "charset")
                        Report(msgidLine_, "the catalogue's charset is \"" + Printable(name, 20) +
                                               "\"; the game reads UTF-8 catalogues only");
                }
            }
            return;
        }
        if (fuzzy_ || msgstr_->empty()) return;  // not yet translated, or a guess waiting for review
        if (!ValidUtf8(*msgstr_)) {
            Report(msgidLine_, "the msgstr is not UTF-8 text; the entry is left out");
            return;
        }
        // The byte 4 between context and msgid is gettext's own separator. Tr with a context must
        // build its key in the same way, or the entry is not found.
        std::string key = context_ ? *context_ + '\x04' + *msgid_ : *msgid_;
        if (!out_->messages.emplace(std::move(key), *msgstr_).second)
            Report(msgidLine_, "the msgid \"" + Printable(*msgid_, 40) + "\" is given twice; the first is kept");
    }

    const std::string& file_;
    PoCatalogue* out_;
    std::optional<std::string> context_, msgid_, msgstr_;
    std::string plural_;
    std::vector<std::string> otherForms_;  // msgstr[1] and up; only the last one is ever being written
    std::string* field_ = nullptr;         // where a continued "..." line goes
    bool fuzzy_ = false, bad_ = false, headerSeen_ = false;
    int msgidLine_ = 0;
};

// --- the run's languages ---------------------------------------------------------------------

struct LoadedCatalogue {
    PoCatalogue po;
};

// `requested` is what was asked for and `current` what it came to; `catalogue` and `localised`
// always go with the last resolved language, so read them only after Resolve. `catalogue` is null
// for English and otherwise points into `catalogues`, whose unique_ptrs keep its address fixed as
// the map grows.
struct LanguageState {
    std::string requested = "auto";
    std::string current;       // resolved; empty until the next text asks
    std::string folder;        // the data folder `current` was resolved in
    LoadedCatalogue* catalogue = nullptr;
    std::set<std::string, std::less<>> localised;  // files under locale/<current>/, relative to it
    // Every catalogue read, by folder and code, and every untranslated text given out: kept for
    // the run, so references handed out stay good.
    std::map<std::string, std::unique_ptr<LoadedCatalogue>> catalogues;
    std::set<std::string, std::less<>> untranslated;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

// Lets a file's stem count as a language code only when it is 1 to 32 letters, digits, "_", "@" or
// "-". Codes are joined into paths and catalogue keys, so separators, dots and line breaks must
// stay out.
bool PlainCode(std::string_view code) {
    if (code.empty() || code.size() > 32) return false;
    for (char c : code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '@' && c != '-') return false;
    return true;
}

std::string LocaleFolder() {
    const std::string& folder = DataFolder();
    return folder.empty() ? std::string("locale") : folder + "/locale";
}

LoadedCatalogue* CatalogueFor(const std::string& code) {
    LanguageState& s = State();
    // The folder is part of the key, so the same code under another data folder is read afresh. A
    // code holds no line break, which keeps the two parts apart.
    const std::string key = DataFolder() + '\n' + code;
    auto found = s.catalogues.find(key);
    if (found != s.catalogues.end()) return found->second.get();
    auto loaded = std::make_unique<LoadedCatalogue>();
    const std::string path = LocaleFolder() + "/" + code + ".po";
    std::string bytes, error;
    if (ReadDataFile(path, &bytes, &error, kMaxCatalogueBytes)) {
        PoReader reader(path, &loaded->po);
        ForEachTextLine(bytes, [&](std::string_view line, int number) { reader.Line(line, number); });
        reader.Flush();
    } else {
        // The empty catalogue is still stored below, so a file that cannot be read is reported
        // once and not tried again at each lookup; its texts then come out in English.
        ReportDataProblem(error);
    }
    return s.catalogues.emplace(key, std::move(loaded)).first->second.get();
}

void ScanLocalised(const std::string& code) {
    LanguageState& s = State();
    s.localised.clear();
    if (code == "en") return;
    namespace fs = std::filesystem;
    const fs::path root = fs::path(LocaleFolder()) / code;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    // Counts each entry visited, folders included, so the walk stops after 4096 entries of any
    // sort. A missing folder is normal and leaves the set empty.
    int seen = 0;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end && seen < kMaxLocalisedFiles; it.increment(ec), ++seen) {
        // Stored with forward slashes and relative to the language's folder, the form in which
        // LocalisedDataName looks names up.
        if (it->is_regular_file(ec)) s.localised.insert(it->path().lexically_relative(root).generic_string());
    }
}

void Resolve() {
    LanguageState& s = State();
    // Runs at the start of each lookup, so it returns at once while the language is settled and
    // the data folder is the same. SetLanguage forces a new pass by emptying `current`; a changed
    // folder does so by no longer matching.
    if (!s.current.empty() && s.folder == DataFolder()) return;
    s.folder = DataFolder();
    std::string code = s.requested == "auto" ? LanguageFromEnvironment() : s.requested;
    // A code without a catalogue falls back to English here, before CatalogueFor could report a
    // missing file.
    if (code != "en") {
        bool known = false;
        for (const std::string& available : Languages()) known = known || available == code;
        if (!known) code = "en";
    }
    s.current = code;
    s.catalogue = code == "en" ? nullptr : CatalogueFor(code);
    ScanLocalised(code);
}

std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The catalogue a locale name stands for ("ja_JP.UTF-8@x": ja_JP@x, ja_JP, ja@x, ja), or "".
std::string MatchLocale(std::string_view name, const std::vector<std::string>& available) {
    // The modifier is cut off before the charset, as it comes last in the name. Without a modifier
    // some of the four tries are equal, which does no harm. English needs no catalogue, so any
    // "en_..." name matches at once.
    std::string_view modifier;
    if (size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at);
        name = name.substr(0, at);
    }
    if (size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    std::string_view language = name.substr(0, name.find('_'));
    if (language.empty()) return "";
    if (language == "en") return "en";
    const std::string tries[] = {std::string(name) + std::string(modifier), std::string(name),
                                 std::string(language) + std::string(modifier), std::string(language)};
    for (const std::string& t : tries)
        for (const std::string& a : available)
            if (a == t) return a;
    return "";
}

}  // namespace

// Adds to *out without clearing it, so a msgid already there keeps its text and the new one is
// reported as given twice.
int ParsePo(std::string_view text, const std::string& file, PoCatalogue* out) {
    PoReader reader(file, out);
    ForEachTextLine(text, [&](std::string_view line, int number) { reader.Line(line, number); });
    reader.Flush();
    return reader.problems;
}

const std::string& Tr(std::string_view msgid) {
    Resolve();
    LanguageState& s = State();
    if (s.catalogue) {
        auto found = s.catalogue->po.messages.find(msgid);
        if (found != s.catalogue->po.messages.end()) return found->second;
    }
    // The caller's msgid may be a view of a temporary, so a copy is kept and a reference to that
    // is returned. Set nodes do not move when others are added, and each text is stored just once.
    auto known = s.untranslated.find(msgid);
    if (known != s.untranslated.end()) return *known;
    return *s.untranslated.emplace(msgid).first;
}

const std::string& Tr(std::string_view context, std::string_view msgid) {
    Resolve();
    LanguageState& s = State();
    if (s.catalogue) {
        std::string key;
        key.reserve(context.size() + 1 + msgid.size());
        key.append(context).append(1, '\x04').append(msgid);
        auto found = s.catalogue->po.messages.find(key);
        if (found != s.catalogue->po.messages.end()) return found->second;
    }
    // The context is dropped for the fallback: an untranslated text comes back as the bare msgid,
    // and shares its stored copy with the Tr that takes no context.
    auto known = s.untranslated.find(msgid);
    if (known != s.untranslated.end()) return *known;
    return *s.untranslated.emplace(msgid).first;
}

void SetLanguage(const std::string& code) {
    LanguageState& s = State();
    s.requested = code.empty() ? "auto" : code;
    s.current.clear();
}

std::string CurrentLanguage() {
    Resolve();
    return State().current;
}

std::string ChooseLanguage(const LocaleEnvironment& env, const std::vector<std::string>& available) {
    // The first of the three that is not empty decides, even if it matches no catalogue: LC_ALL=fr
    // with LANG=ja and only a "ja" catalogue gives "en".
    const std::string& locale = !env.lcAll.empty() ? env.lcAll : !env.lcMessages.empty() ? env.lcMessages : env.lang;
    const bool plainC = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (plainC) return "en";  // gettext gives no translation in the C locale, LANGUAGE or not
    if (!env.language.empty()) {
        std::string_view list = env.language;
        while (!list.empty()) {
            const size_t colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
            const std::string match = MatchLocale(entry, available);
            if (!match.empty()) return match;
        }
        // Once LANGUAGE is set and the locale is not C, the locale's own name is not tried any
        // more, even when nothing in the list matched.
        return "en";
    }
    const std::string match = MatchLocale(locale, available);
    return match.empty() ? "en" : match;
}

std::string LanguageFromEnvironment() {
    const LocaleEnvironment env{Getenv("LANGUAGE"), Getenv("LC_ALL"), Getenv("LC_MESSAGES"), Getenv("LANG")};
    return ChooseLanguage(env, Languages());
}

std::vector<std::string> Languages() {
    std::vector<std::string> codes;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(LocaleFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".po" || !it->is_regular_file(ec)) continue;
        const std::string code = p.stem().string();
        // "en" is skipped here and put in front after the sort, so it is listed exactly once and
        // is there even with no locale folder.
        if (PlainCode(code) && code != "en") codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    codes.insert(codes.begin(), "en");
    return codes;
}

std::string LanguageName(const std::string& code) {
    if (code != "en" && PlainCode(code)) {
        bool present = false;
        // Asks for the catalogue only if its file is there, so a name asked for an unknown code
        // causes no report. Loading it here does not change the current language.
        for (const std::string& available : Languages()) present = present || available == code;
        if (present) {
            const std::string& own = CatalogueFor(code)->po.languageName;
            if (!own.empty()) return own;
        }
    }
    static const std::map<std::string, std::string> kNames = {{"en", "English"}, {"ja", "日本語"}};
    auto found = kNames.find(code);
    return found != kNames.end() ? found->second : code;
}

std::string LocalisedDataName(const std::string& name) {
    Resolve();
    const LanguageState& s = State();
    // The result is still a name relative to the data folder, such as "locale/ja/" plus the name,
    // and has yet to be turned into a path.
    if (s.current == "en" || s.localised.find(name) == s.localised.end()) return name;
    return "locale/" + s.current + "/" + name;
}

// Destroys the catalogues and the stored texts, so every reference Tr has given is dangling
// afterwards. `catalogue` is set to null as it points into the map being cleared.
void ResetLanguage() {
    LanguageState& s = State();
    s.requested = "auto";
    s.current.clear();
    s.folder.clear();
    s.catalogue = nullptr;
    s.localised.clear();
    s.catalogues.clear();
    s.untranslated.clear();
}
