#include "results_csv.h"

#include "run_fields.h"

std::string FormatResultsCsv(const std::vector<ResultSet>& sets) {
  std::string out;
  // Room for every row at once: a report of a thousand sets writes megabytes,
  // and each doubling would copy them and touch fresh memory again. What is
  // not used is never touched.
  size_t room = 256;
  for (const ResultSet& s : sets)
    for (const SetBuild& b : s.builds)
      room += b.runs.size() * (s.label.size() + s.machineId.size() + s.cpuModel.size() +
                               b.sdl.size() + s.version.size() + s.startTime.size() +
                               b.name.size() + b.kernel.size() + s.setId.size() + 96 +
                               24 * RunFields().size());
  out.reserve(room);
  out += "label,machine,cpu,sdl,version,date,build,kernel,presents,sources,run,round";
  for (const RunField& f : RunFields()) out += std::string(",") + f.csv;
  // After the figures, so that the columns before them keep their places:
  // the set's own identity, whether it ran every round, and how the machine
  // disturbed the run ("" when it did not).
  out += ",set,set_complete,disturbed\n";
  for (const ResultSet& s : sets)
    for (const SetBuild& b : s.builds) {
      // What every run of the build shares, written once for them all.
      const std::string shared =
          CsvCell(s.label) + "," + CsvCell(s.machineId) + "," + CsvCell(s.cpuModel) + "," +
          CsvCell(b.sdl) + "," + CsvCell(s.version) + "," + CsvCell(s.startTime) + "," +
          CsvCell(b.name) + "," + CsvCell(b.kernel) + "," + (b.presents ? "1" : "0") + "," +
          std::to_string(b.sources) + ",";
      for (size_t k = 0; k < b.runs.size(); ++k) {
        // A set put together without its rounds ran them in a fixed order:
        // a run's place is its round (paired_ratios.cpp takes them so).
        const int round = b.rounds.size() == b.runs.size() ? b.rounds[k] : int(k + 1);
        out += shared;
        out += std::to_string(k + 1);
        out += ',';
        out += std::to_string(round);
        for (const RunField& f : RunFields()) {
          out += ',';
          AppendCsvValue(out, f, b.runs[k]);
        }
        out += ',';
        out += CsvCell(s.setId);
        out += s.complete ? ",1," : ",0,";
        out += CsvCell(k < b.disturbed.size() ? b.disturbed[k] : "");
        out += '\n';
      }
    }
  return out;
}
