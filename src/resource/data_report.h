// Problems found in the game's data files (room files, scenarios, meshes, textures, sounds): one
// line each on stderr, "<file>:<line>: <what>" when the problem sits on a line of a text file,
// "<file>: <what>" otherwise. Every reader of data reports through here, so the game and
// `--check-data` print the same messages and the data check can tell whether anything was said.
//
// While a room file's line builds its objects, the line is the place a mesh, texture or sound
// the line names is needed from: a DataReportScope says so, and a message about that file (which
// names only the file) is put after the room file's "<file>:<line>: ". Plain functions with one
// counter and one scope stack; the game reads its data on one thread.
#pragma once

#include <string>

// A problem on a line of a text file: "<file>:<line>: <what>". Never given a scope's place.
void ReportDataProblemAt(const std::string& file, int line, const std::string& what);
// A message that names its own file ("<file>: <what>"), after the innermost scope's place if any.
void ReportDataProblem(const std::string& message);
// Every problem reported since the program started (or since the last reset).
int DataProblemCount();
void ResetDataProblemCount();

class DataReportScope {
public:
    DataReportScope(const std::string& file, int line);
    ~DataReportScope();
    DataReportScope(const DataReportScope&) = delete;
    DataReportScope& operator=(const DataReportScope&) = delete;
};
