// The balance report of a simulation: every match as a row of matches.csv,
// win rates per arena, kind, tool and strategy with their 95 % Wilson
// intervals in summary.csv, then the charts and report.md, drawn by
// tools/balance_report.py with Debian's own python3 and matplotlib.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "app/simulation.hpp"

namespace ga {

struct Interval {
    double low = 0.0;
    double high = 1.0;
};

// The z for a two-sided 95 % interval.
inline constexpr double kZ95 = 1.959963984540054;

// Wilson's score interval for `successes` out of `trials`; [0, 1] (nothing
// known) when there are no trials.
Interval wilson_interval(std::int64_t successes, std::int64_t trials, double z = kZ95);

// Writes DIR/matches.csv and DIR/summary.csv (making DIR when needed).
// False, with one line in `error`, when a file cannot be written.
bool write_report_tables(const std::filesystem::path& dir, std::span<const MatchResult> results, std::string& error);

// The chart drawer, and the Python that runs it: Debian's, whatever PATH says.
std::filesystem::path report_script();
inline constexpr const char* kReportPython = "/usr/bin/python3";

// Runs the chart drawer on DIR (its tables written). False, with one line
// in `error`, when it could not run or failed.
bool draw_report(const std::filesystem::path& dir, std::string& error);

}  // namespace ga
