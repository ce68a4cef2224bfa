// The figures of one run, written once: for each, its name in words, its key
// in a results file's run object, its CSV column, where the build's printout
// prints it, and how it is written. The parser of a build's output, the JSON
// writer and reader and the CSV all go through this table.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

enum class FieldKind {
  Count,     // a whole number, as the printout gives it
  Seconds,   // seconds with two decimals, as the printout gives them
  Flag,      // yes or no: true/false in JSON, 1/0 in CSV
  Measured,  // seconds the runner measured itself, to the millisecond in CSV
  Total,     // a whole number beside the printout (its unrounded totals); -1, left
             // out of JSON and empty in CSV, when the run has none
};

struct RunField {
  const char* name;     // "execution time"
  const char* json;     // "executionSeconds"
  const char* csv;      // "execution_s"
  int reportLine;       // the printout's line (1 to 10) that gives it; 0: not in the printout
  int reportValue;      // which of that line's numbers it is, from 0
  FieldKind kind;
  double RunFigures::*member;
};

// In the order of the CSV's columns.
const std::vector<RunField>& RunFields();

// The run's time that no stage covers: its seconds less the stages' sum (the
// seeding of every frame, and the renderer's set-up), rounded as both are
// printed, to hundredths. Never below 0.
double RestSeconds(double runSeconds, double stageSeconds);

// A field's value as the CSV writes it, added to the end of `out`.
void AppendCsvValue(std::string& out, const RunField& field, const RunFigures& run);

// A text as one CSV cell: quoted, its quotes doubled, when it holds a comma,
// a quote or a line break (a label, a library's path); after a ' when it
// starts with '=', '+', '-', '@', a tab or CR, which a spreadsheet would
// read as a formula.
std::string CsvCell(const std::string& text);
