// The data report: each message once, its repeats counted and summed up when the report is
// flushed, different messages ending alike shown a few at a time, a file read again said afresh,
// and the count of problems keeping every one.
#include "resource/data_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One reported problem: at a line of a file, or inside a scope, or on its own.
struct Report {
    const char* file;  // nullptr: ReportDataProblem
    int line;          // with a file and no scope: ReportDataProblemAt; 0 with a file: a scope
    std::string text;
};

void Send(const Report& r) {
    if (!r.file) return ReportDataProblem(r.text);
    if (r.line > 0) return ReportDataProblemAt(r.file, r.line, r.text);
    const DataReportScope here(r.file, 4);
    ReportDataProblem(r.text);
}

// What the reports print, then what the flush prints, as lines.
struct Said {
    std::string reported, flushed;
    int counted = 0;
};

Said SendAll(const std::vector<Report>& reports) {
    FlushDataReport();  // nothing left over from before
    const int before = DataProblemCount();
    Said said;
    testing::internal::CaptureStderr();
    for (const Report& r : reports) Send(r);
    said.reported = testing::internal::GetCapturedStderr();
    said.counted = DataProblemCount() - before;
    testing::internal::CaptureStderr();
    FlushDataReport();
    said.flushed = testing::internal::GetCapturedStderr();
    return said;
}

std::vector<Report> Repeat(const char* file, int fromLine, int count, const std::string& text) {
    std::vector<Report> reports;
    for (int i = 0; i < count; ++i) reports.push_back({file, fromLine + i, text});
    return reports;
}

std::vector<Report> Join(std::vector<Report> a, const std::vector<Report>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DataReport, AMessageIsSaidOnceAndItsRepeatsAreSummedUp) {
    const std::string cmd = "\"changecheck,\" has no frame; the line is skipped";
    std::vector<Report> missing;  // a room naming 14 different meshes that are all missing
    for (int i = 0; i < 14; ++i)
        missing.push_back({"Field/Big.txt", 0, "data/xfile/M" + std::to_string(i) + ".x: file not found"});
    std::string firstTen;
    for (int i = 0; i < 10; ++i) firstTen += "Field/Big.txt:4: data/xfile/M" + std::to_string(i) + ".x: file not found\n";
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::string reported, flushed;
    } const cases[] = {
        {"a repeat from every line of a scenario", Repeat("Event/E.txt", 1, 200, cmd),
         "Event/E.txt:1: " + cmd + "\n", "Event/E.txt: " + cmd + " (said 199 more times)\n"},
        {"one repeat", Repeat("Event/E.txt", 7, 2, cmd), "Event/E.txt:7: " + cmd + "\n",
         "Event/E.txt: " + cmd + " (said 1 more time)\n"},
        {"the same text from two files is two messages",
         Join(Repeat("Event/A.txt", 1, 3, cmd), Repeat("Event/B.txt", 1, 2, cmd)),
         "Event/A.txt:1: " + cmd + "\nEvent/B.txt:1: " + cmd + "\n",
         "Event/A.txt: " + cmd + " (said 2 more times)\nEvent/B.txt: " + cmd + " (said 1 more time)\n"},
        {"different texts are all said",
         {{"Event/E.txt", 1, "a: bad"}, {"Event/E.txt", 2, "b: worse"}, {nullptr, 0, "x.x: file not found"}},
         "Event/E.txt:1: a: bad\nEvent/E.txt:2: b: worse\nx.x: file not found\n", ""},
        {"the same place again is the file read again",
         {{"Event/E.txt", 3, "a: bad"}, {"Event/E.txt", 5, "a: bad"}, {"Event/E.txt", 3, "a: bad"},
          {"Event/E.txt", 5, "a: bad"}},
         // the first reading is summed up before the second is said
         "Event/E.txt:3: a: bad\nEvent/E.txt: a: bad (said 1 more time)\nEvent/E.txt:3: a: bad\n",
         "Event/E.txt: a: bad (said 1 more time)\n"},
        {"a file's own message said again on its own", {{nullptr, 0, "r.txt: no room"}, {nullptr, 0, "r.txt: no room"}},
         "r.txt: no room\nr.txt: no room\n", ""},
        {"many different texts ending alike", missing, firstTen,
         "Field/Big.txt: 4 more messages ending \"file not found\" (not shown)\n"},
    };
    for (const Case& c : cases) {
        const Said said = SendAll(c.reports);
        EXPECT_EQ(said.reported, c.reported) << c.what;
        EXPECT_EQ(said.flushed, c.flushed) << c.what;
        EXPECT_EQ(said.counted, static_cast<int>(c.reports.size())) << c.what;  // every problem counts
    }
}

TEST(DataReport, AfterAFlushAMessageIsSaidAgain) {
    const std::vector<Report> twice = Repeat("Field/Labo.txt", 10, 2, "\"books,\" record: no pos; line skipped");
    const Said first = SendAll(twice);
    const Said second = SendAll(twice);
    EXPECT_EQ(first.reported, "Field/Labo.txt:10: \"books,\" record: no pos; line skipped\n");
    EXPECT_EQ(second.reported, first.reported);
    EXPECT_EQ(second.flushed, "Field/Labo.txt: \"books,\" record: no pos; line skipped (said 1 more time)\n");
    testing::internal::CaptureStderr();
    FlushDataReport();  // flushed already: nothing to sum up
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
