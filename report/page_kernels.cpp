/*
 * Builds the HTML table of the forms timed alone, with the builds' reported speed-ups in the last
 * two columns. KernelsHtml takes the forms in the order of the set's kernel times, finds a build
 * for each through HeadlineForms, and sends the figures through two small cell helpers that format
 * and escape them. Without measured kernel times it returns before any markup is made.
 */
#include "page_kernels.h"

#include "html_text.h"
#include "text.h"

namespace {

std::string Num(const std::string& text) { return "<td class=\"num\">" + HtmlText(text) + "</td>"; }

// Zero and negative speeds show as "-"; 2.34 shows as "2.3x".
std::string Speed(double s) { return s > 0 ? Format("%.1fx", s) : std::string("-"); }

}  // namespace

std::string KernelsHtml(const Glance& glance) {
  const KernelTimes& k = glance.kernels;
  if (!k.measured) return "";
  std::string table =
      "<table class=\"kernels\">\n<tr><th>Kernels alone</th><th class=\"num\">Fire &micro;s</th>"
      "<th class=\"num\">Fire</th><th class=\"num\">Zoom &micro;s</th><th class=\"num\">Zoom</th>"
      "<th class=\"num\">Builds' Fire</th><th class=\"num\">Builds' Zoom</th></tr>\n";
  const std::vector<HeadlineForm> forms = HeadlineForms(glance);
  for (const KernelFormTime& f : k.forms) {
    // The first headline form with this kernel wins; without one, build stays null and the cells
    // show "-".
    const GlanceBuild* build = nullptr;
    for (const HeadlineForm& h : forms)
      if (h.kernel == f.form && !build) build = h.build;
    const bool scalar = f.form == "scalar";
    // The least time, in seconds, becomes microseconds: 0.00123 shows as 1230.00.
    table += "<tr><td>" + HtmlText(f.form) + "</td>" + Num(Format("%.2f", f.fire.min * 1e6)) +
             Num(Speed(KernelSpeedUp(k, f, true))) + Num(Format("%.2f", f.zoom.min * 1e6)) +
             Num(Speed(KernelSpeedUp(k, f, false))) +
             Num(scalar ? "" : build ? Speed(build->fireSpeed.median) : "-") +
             Num(scalar ? "" : build ? Speed(build->zoomSpeed.median) : "-") + "</tr>\n";
  }
  return "<div class=\"scroll\" tabindex=\"0\">" + table + "</table></div>\n<p class=\"note\">" +
         HtmlText(KernelNote(k)) +
         " Builds' Fire and Zoom: the speed-ups of the builds' own reports, for comparison.</p>\n";
}
