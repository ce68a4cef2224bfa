/*
 * Sets the forms timed on their own against scalar and words the result for the headline and the
 * notes. KernelLines asks KernelSpeedUp for each form's two ratios, and both depend on Scalar
 * finding the entry to compare with.
 */
#include "kernel_times.h"

#include "text.h"
#include "text_table.h"

namespace {

// The pointer leads into t.forms and is null when no entry is named "scalar".
const KernelFormTime* Scalar(const KernelTimes& t) {
  for (const KernelFormTime& f : t.forms)
    if (f.form == "scalar") return &f;
  return nullptr;
}

}  // namespace

double KernelSpeedUp(const KernelTimes& t, const KernelFormTime& form, bool fire) {
  const KernelFormTime* scalar = Scalar(t);
  if (!scalar) return 0;
  const double over = fire ? scalar->fire.min : scalar->zoom.min;
  const double under = fire ? form.fire.min : form.zoom.min;
  // Scalar's time goes on top, so above 1 means faster: 6 ms over 2 ms gives 3. A time of 0 on
  // either side gives 0, which KernelLines prints as "-".
  return over > 0 && under > 0 ? over / under : 0;
}

std::vector<std::string> KernelLines(const KernelTimes& t) {
  std::vector<std::vector<std::string>> rows;
  // Without a measurement or a scalar entry, rows stays empty.
  if (t.measured && Scalar(t))
    for (const KernelFormTime& f : t.forms) {
      if (f.form == "scalar") continue;
      auto speed = [&](bool fire) {
        const double s = KernelSpeedUp(t, f, fire);
        return s > 0 ? Format("%.1fx", s) : std::string("-");
      };
      rows.push_back({"  kernels alone: " + f.form, "Fire " + speed(true), "Zoom " + speed(false)});
    }
  std::vector<std::string> lines;
  const std::string text = Columns(rows, "lll");
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string KernelNote(const KernelTimes& t) {
  if (!t.measured) return "";
  return Format("kernels alone: each form's Fire and Zoom timed on their own by emberlux-kernels "
                "after the runs, pinned to CPU %d, %d batches of %d passes each, the forms "
                "interleaved; scalar's least time a pass over the form's. A figure beside the "
                "builds' own, not part of them: it leaves out the seeding, the Blit and the "
                "frame loop.",
                t.cpu, t.repetitions, t.passes);
}
