/*
 * Ties each figure of a run to its names, its place in the printout and its member, and writes
 * figures and texts as CSV cells. AppendCsvValue reads the run through a row's member pointer and
 * lets the row's kind alone choose the format, so it needs no case for a single figure. Texts go
 * through CsvCell instead, which guards and quotes them.
 */
#include "run_fields.h"

#include <algorithm>
#include <cmath>

#include "text.h"

const std::vector<RunField>& RunFields() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. The rows are filled by position, in the order of RunField's members.
  static const std::vector<RunField> fields = {
      {"width", "width", "width", 3, 0, FieldKind::Count, &RunFigures::width},
      {"height", "height", "height", 3, 1, FieldKind::Count, &RunFigures::height},
      {"bits per pixel", "bitsPerPixel", "bits_per_pixel", 3, 2, FieldKind::Count,
       &RunFigures::bitsPerPixel},
      // the screen-memory line has no number: which of its two forms it is
      {"screen in video memory", "videoMemory", "video_memory", 4, -1, FieldKind::Flag,
       &RunFigures::videoMemory},
      {"execution time", "executionSeconds", "execution_s", 5, 0, FieldKind::Seconds,
       &RunFigures::execution},
      {"frame rate", "framesPerSecond", "frames_per_s", 6, 0, FieldKind::Count,
       &RunFigures::framesPerSecond},
      {"stages' sum", "stageSeconds", "stage_s", 7, 0, FieldKind::Seconds,
       &RunFigures::stageSeconds},
      {"Fire seconds", "fireSeconds", "fire_s", 8, 0, FieldKind::Seconds, &RunFigures::fire},
      {"Fire share", "firePercent", "fire_pct", 8, 1, FieldKind::Count, &RunFigures::firePercent},
      {"Zoom seconds", "zoomSeconds", "zoom_s", 9, 0, FieldKind::Seconds, &RunFigures::zoom},
      {"Zoom share", "zoomPercent", "zoom_pct", 9, 1, FieldKind::Count, &RunFigures::zoomPercent},
      {"Blit seconds", "blitSeconds", "blit_s", 10, 0, FieldKind::Seconds, &RunFigures::blit},
      {"Blit share", "blitPercent", "blit_pct", 10, 1, FieldKind::Count, &RunFigures::blitPercent},
      {"wall time", "wallSeconds", "wall_s", 0, 0, FieldKind::Measured, &RunFigures::wall},
      {"run nanoseconds", "runNs", "run_ns", 0, 0, FieldKind::Total, &RunFigures::runNs},
      {"Fire nanoseconds", "fireNs", "fire_ns", 0, 0, FieldKind::Total, &RunFigures::fireNs},
      {"Zoom nanoseconds", "zoomNs", "zoom_ns", 0, 0, FieldKind::Total, &RunFigures::zoomNs},
      {"Blit nanoseconds", "blitNs", "blit_ns", 0, 0, FieldKind::Total, &RunFigures::blitNs},
      {"frames timed", "frames", "frames", 0, 0, FieldKind::Total, &RunFigures::frames},
  };
  return fields;
}

double RestSeconds(double runSeconds, double stageSeconds) {
  // Rounding the difference clears the binary residue of the subtraction: 12.34 less 12.30 gives
  // 0.04. Stages rounded up can sum to more than the run, as 5.01 against 5.00, which gives 0
  // instead of -0.01.
  return std::max(0.0, std::round((runSeconds - stageSeconds) * 100) / 100);
}

void AppendCsvValue(std::string& out, const RunField& field, const RunFigures& run) {
  const double v = run.*field.member;
  switch (field.kind) {
    case FieldKind::Count: AppendFixed(out, v, 0); break;
    case FieldKind::Seconds: AppendFixed(out, v, 2); break;
    case FieldKind::Flag: out += v != 0 ? '1' : '0'; break;
    case FieldKind::Measured: AppendFixed(out, v, 3); break;
    case FieldKind::Total:
      // A total of 0 is still written; only a negative one, meaning the run has none, leaves the
      // cell empty.
      if (v >= 0) AppendFixed(out, v, 0);
      break;
  }
}


std::string CsvCell(const std::string& given) {
  // A spreadsheet reads a cell that starts so as a formula (=HYPERLINK(...)
  // would run when the file is opened): a leading ' keeps it text.
  const std::string text =
      !given.empty() && std::string("=+-@\t\r").find(given[0]) != std::string::npos
          ? "'" + given
          : given;
  // Tested after the ' is added, so a cell can get both: =A1,2 becomes "'=A1,2" with the ' inside
  // the quotes.
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  // Doubling keeps an inner quote from ending the cell: a"b becomes "a""b".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}
