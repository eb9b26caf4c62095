#include "resource/data_report.h"

#include <cstdlib>
#include <iostream>
#include <unordered_map>
#include <vector>

namespace {

struct Place {
    std::string file;
    int line = 0;
};

// A message said, and how often it came again from other lines.
struct Said {
    std::string text;  // after the place
    int line = 0;      // where it was first said
    long more = 0;
};

// Messages of one file that end alike, and how many were not shown.
struct Kind {
    std::string tail;
    int shown = 0;
    long hidden = 0;
};

// What was said with one file as its place (the empty name: messages said without a place).
struct FileReport {
    std::string file;
    std::vector<Said> said;  // in the order first said
    std::unordered_map<std::string, size_t> saidIndex;
    std::vector<Kind> kinds;
    std::unordered_map<std::string, size_t> kindIndex;
};

// What is remembered is bounded, so a file with a million different faults cannot fill memory:
// past this many different messages (or kinds) the new ones are said without being remembered.
constexpr size_t kMaxRemembered = 4096;

int g_count = 0;
std::vector<Place> g_places;  // the open scopes, innermost last
std::vector<FileReport> g_files;  // in the order first reported about
std::unordered_map<std::string, size_t> g_fileIndex;
size_t g_remembered = 0;
bool g_flushAtExit = false;

// The part after the last ": " (the reason, where the text first names a file or a record).
std::string TailOf(const std::string& text) {
    const size_t colon = text.rfind(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string Times(long n) { return std::to_string(n) + (n == 1 ? " more time" : " more times"); }

void FlushAtExit() { FlushDataReport(); }

// Prints what was left unsaid about one file and forgets what was said about it.
void FlushFile(FileReport& report) {
    const std::string place = report.file.empty() ? "" : report.file + ": ";
    for (const Said& s : report.said) {
        if (s.more > 0) std::cerr << place << s.text << " (said " << Times(s.more) << ")\n";
    }
    for (const Kind& k : report.kinds) {
        if (k.hidden == 0) continue;
        std::cerr << place << k.hidden << (k.hidden == 1 ? " more message" : " more messages") << " ending \""
                  << k.tail << "\" (not shown)\n";
    }
    g_remembered -= report.said.size() + report.kinds.size();
    report.said.clear();
    report.saidIndex.clear();
    report.kinds.clear();
    report.kindIndex.clear();
}

FileReport& ReportOf(const std::string& file) {
    const auto found = g_fileIndex.find(file);
    if (found != g_fileIndex.end()) return g_files[found->second];
    g_fileIndex.emplace(file, g_files.size());
    g_files.push_back({file});
    return g_files.back();
}

// Whether the message is to be printed; counts it otherwise. The same text from another line of
// the same file is a repeat. The same text at the very place it was first said is the file read
// once more (a room entered again, a test's next case): what was counted is summed up and the
// file's messages start afresh.
bool Remember(const std::string& file, int line, const std::string& text) {
    if (g_files.size() >= kMaxRemembered && !g_fileIndex.count(file)) return true;
    FileReport& report = ReportOf(file);
    const auto said = report.saidIndex.find(text);
    if (said != report.saidIndex.end()) {
        Said& first = report.said[said->second];
        if (first.line != line) {
            ++first.more;
            return false;
        }
        FlushFile(report);
    }
    const std::string tail = TailOf(text);
    auto kind = report.kindIndex.find(tail);
    if (kind == report.kindIndex.end() && g_remembered < kMaxRemembered) {
        kind = report.kindIndex.emplace(tail, report.kinds.size()).first;
        report.kinds.push_back({tail});
        ++g_remembered;
    }
    if (kind != report.kindIndex.end()) {
        Kind& k = report.kinds[kind->second];
        if (k.shown >= kDataReportShownPerKind) {
            ++k.hidden;
            return false;
        }
        ++k.shown;
    }
    if (g_remembered < kMaxRemembered) {
        report.saidIndex.emplace(text, report.said.size());
        report.said.push_back({text, line});
        ++g_remembered;
    }
    return true;
}

// `file` and `line` are the place (empty and 0 for none).
void Say(const std::string& file, int line, const std::string& text) {
    ++g_count;
    if (!g_flushAtExit) {
        g_flushAtExit = true;
        std::atexit(FlushAtExit);
    }
    if (!Remember(file, line, text)) return;
    if (file.empty()) {
        std::cerr << text << "\n";
    } else {
        std::cerr << file << ":" << line << ": " << text << "\n";
    }
}

}  // namespace

void ReportDataProblemAt(const std::string& file, int line, const std::string& what) { Say(file, line, what); }

void ReportDataProblem(const std::string& message) {
    if (g_places.empty()) return Say("", 0, message);
    Say(g_places.back().file, g_places.back().line, message);
}

int DataProblemCount() { return g_count; }

void ResetDataProblemCount() { g_count = 0; }

void FlushDataReport() {
    for (FileReport& report : g_files) FlushFile(report);
    g_files.clear();
    g_fileIndex.clear();
}

DataReportScope::DataReportScope(const std::string& file, int line) { g_places.push_back({file, line}); }

// Pops the top entry whatever it is, so scopes must end in reverse order.
DataReportScope::~DataReportScope() { g_places.pop_back(); }
