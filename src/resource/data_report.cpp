/*
 * Writes messages about data files to stderr, counting each one, and puts in front of some the
 * place on top of a stack that scope objects push to and pop from.
 */
#include "resource/data_report.h"

#include <iostream>
#include <vector>

namespace {

int g_count = 0;
std::vector<std::string> g_places;  // "<file>:<line>" of the open scopes, innermost last

void Say(const std::string& text) {
    ++g_count;
    std::cerr << text << "\n";
}

}  // namespace

void ReportDataProblemAt(const std::string& file, int line, const std::string& what) {
    Say(file + ":" + std::to_string(line) + ": " + what);
}

void ReportDataProblem(const std::string& message) {
    Say(g_places.empty() ? message : g_places.back() + ": " + message);
}

int DataProblemCount() { return g_count; }

void ResetDataProblemCount() { g_count = 0; }

DataReportScope::DataReportScope(const std::string& file, int line) {
    g_places.push_back(file + ":" + std::to_string(line));
}

// Pops the top entry whatever it is, so scopes must end in reverse order.
DataReportScope::~DataReportScope() { g_places.pop_back(); }
