// Problems found in the game's data files (room files, scenarios, meshes, textures, sounds): one
// line each on stderr, "<file>:<line>: <what>" when the problem sits on a line of a text file,
// "<file>: <what>" otherwise. Every reader of data reports through here, so the game and
// `--check-data` print the same messages and the data check can tell whether anything was said.
//
// While a room file's line builds its objects, the line is the place a mesh, texture or sound
// the line names is needed from: a DataReportScope says so, and a message about that file (which
// names only the file) is put after the room file's "<file>:<line>: ". Plain functions with one
// counter and one scope stack; the game reads its data on one thread.
//
// A message is said once. A message is the text after its place's "<file>:<line>: ", for the
// same file: 200 lines of one scenario with the same fault, or one sound missing for every line
// of a room, print one line, and the repeats from other lines are only counted. The same text at
// the very place it was first said is the file being read again (a room entered once more), and
// its messages are said afresh. Different texts that end alike (the part after the last ": ",
// "file not found") are each said up to kDataReportShownPerKind times per file, the rest counted:
// ten thousand missing textures show the first few by name and one line for the others. When the
// report is flushed (at exit, so at the end of the data check too) a summary line says what was
// left unsaid: "<file>: <text> (said N more times)" and "<file>: N more messages ending "<tail>"
// (not shown)". DataProblemCount still counts every problem, said or not.
#pragma once

#include <string>

// A problem on a line of a text file: "<file>:<line>: <what>". Never given a scope's place.
void ReportDataProblemAt(const std::string& file, int line, const std::string& what);
// A message that names its own file ("<file>: <what>"), after the innermost scope's place if any.
void ReportDataProblem(const std::string& message);
// Every problem reported since the program started (or since the last reset), repeats included.
int DataProblemCount();
void ResetDataProblemCount();

// Prints the summary of what was counted and not said, then forgets what was said: a message
// after a flush is said again. Runs by itself at exit once anything was reported.
void FlushDataReport();

// How many different messages ending alike one file may show before the rest are only counted.
constexpr int kDataReportShownPerKind = 10;

class DataReportScope {
public:
    DataReportScope(const std::string& file, int line);
    ~DataReportScope();
    DataReportScope(const DataReportScope&) = delete;
    DataReportScope& operator=(const DataReportScope&) = delete;
};
