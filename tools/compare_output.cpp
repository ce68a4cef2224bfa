/*
 * Turns summarised results into text: a terminal table, JSON, CSV and an SVG bar chart. Nothing is
 * written here; each function returns a string built up from short pieces made by Format. The
 * medians, ranges and speed-ups are read as they stand, so Summarise must have filled them
 * beforehand. Builds without a successful run stay visible in the table, the JSON and the chart,
 * but have no CSV rows.
 */
#include "compare_output.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 1, its values start at 2. It sits on a separate declaration because GCC does not accept it in
// this place on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts anything beyond 511 characters without notice. Long texts are therefore put
  // together from several calls, and failure messages, whose length is open, are appended without
  // Format.
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A ratio of 0 means there was nothing to compare with and shows as a dash; 4 becomes "4.0x".
std::string SpeedUp(double ratio) { return ratio > 0 ? Format("%.1fx", ratio) : "-"; }

// The first report found speaks for the whole table; the screens of the other runs are not
// compared with it.
std::string ScreenLine(const std::vector<BuildResult>& results) {
  for (const BuildResult& b : results)
    if (!b.runs.empty()) {
      const ParsedReport& r = b.runs.front();
      return Format("Screen %dx%dx%dbps, on %s", r.width, r.height, r.bitsPerPixel,
                    r.videoMemory ? "Video Memory (VRAM)" : "System Memory (RAM)");
    }
  return "Screen: no build ran";
}

// Makes a JSON string. Quotes and backslashes get a backslash in front, a newline becomes the two
// characters \n, and other control characters, tabs included, are dropped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    // char may be signed, and without the cast the bytes of UTF-8 text from 0x80 up would count as
    // negative and be dropped.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

std::string SpreadJson(const Spread& s) {
  return Format("{\"median\": %.2f, \"min\": %.2f, \"max\": %.2f}", s.median, s.min, s.max);
}

}  // namespace

std::string FormatTable(const std::vector<BuildResult>& results, int runs,
                        const std::string& display) {
  std::string out;
  out += Format("Emberlux: %d run%s of each build, on %s\n", runs, runs == 1 ? "" : "s",
                display.c_str());
  out += ScreenLine(results) + "\n";
  if (runs > 1) out += "Figures are medians of the runs; the spread follows the table.\n";
  out += "\n";
  // The widths here must match those of the row format below, or the columns drift apart. The same
  // string prints the second heading line, which is blank up to the two "speed" columns.
  const char* header = "%-20s %-6s %-4s %4s %7s %6s %6s %6s %6s %6s %6s\n";
  out += Format(header, "build", "kernel", "show", "src", "run s", "fps", "fire s", "zoom s",
                "blit s", "fire", "zoom");
  out += Format(header, "", "", "", "", "", "", "", "", "", "speed", "speed");
  for (const BuildResult& b : results) {
    // With no reports the medians are 0 and would read as real times, so the row says that the
    // build failed.
    if (b.runs.empty()) {
      out += Format("%-20s %-6s %-4s %4d %s\n", b.info.name, b.info.kernel,
                    b.info.presents ? "yes" : "no", b.info.sources, "failed: see above");
      continue;
    }
    out += Format("%-20s %-6s %-4s %4d %7.2f %6.0f %6.2f %6.2f %6.2f %6s %6s\n", b.info.name,
                  b.info.kernel, b.info.presents ? "yes" : "no", b.info.sources,
                  b.execution.median, b.frameRate.median, b.fire.median, b.zoom.median,
                  b.blit.median, SpeedUp(b.fireSpeedUp).c_str(), SpeedUp(b.zoomSpeedUp).c_str());
  }
  out += "\nspeed: the stage's time in the scalar build that presents alike, over this one's\n";
  // Depends on the runs asked for, not on those that succeeded. With a single run, minimum,
  // maximum and median coincide and the section would add nothing.
  if (runs > 1) {
    out += "\nSpread, min to max:\n";
    const char* spreadHeader = "%-20s %13s %13s %11s %11s %11s\n";
    out += Format(spreadHeader, "build", "run s", "fps", "fire s", "zoom s", "blit s");
    for (const BuildResult& b : results) {
      if (b.runs.empty()) continue;
      // The temporary strings live until the end of this whole statement, so their c_str()
      // pointers hold while the outer Format reads them.
      out += Format(spreadHeader, b.info.name,
                    Format("%.2f-%.2f", b.execution.min, b.execution.max).c_str(),
                    Format("%.0f-%.0f", b.frameRate.min, b.frameRate.max).c_str(),
                    Format("%.2f-%.2f", b.fire.min, b.fire.max).c_str(),
                    Format("%.2f-%.2f", b.zoom.min, b.zoom.max).c_str(),
                    Format("%.2f-%.2f", b.blit.min, b.blit.max).c_str());
    }
  }
  return out;
}

std::string FormatJson(const std::vector<BuildResult>& results, int runs,
                       const std::string& display) {
  std::string out = "{\n";
  out += "  \"display\": " + Quoted(display) + ",\n";
  out += Format("  \"runsPerBuild\": %d,\n", runs);
  out += "  \"builds\": [";
  for (size_t i = 0; i < results.size(); ++i) {
    const BuildResult& b = results[i];
    // The comma goes before each entry but the first, because JSON allows none after the last.
    out += i ? ",\n" : "\n";
    out += "    {\"name\": " + Quoted(b.info.name) + ", \"kernel\": " + Quoted(b.info.kernel) +
           Format(", \"presents\": %s, \"sources\": %d,\n", b.info.presents ? "true" : "false",
                  b.info.sources);
    out += "     \"runs\": [";
    for (size_t k = 0; k < b.runs.size(); ++k) {
      const ParsedReport& r = b.runs[k];
      out += k ? ",\n       " : "\n       ";
      // wallSeconds is indexed along with runs, so it must hold an entry for each report.
      out += Format(
          "{\"width\": %d, \"height\": %d, \"bitsPerPixel\": %d, \"videoMemory\": %s, "
          "\"executionSeconds\": %.2f, \"framesPerSecond\": %d, \"stageSeconds\": %.2f, "
          "\"fireSeconds\": %.2f, \"firePercent\": %d, \"zoomSeconds\": %.2f, "
          "\"zoomPercent\": %d, \"blitSeconds\": %.2f, \"blitPercent\": %d, "
          "\"wallSeconds\": %.3f}",
          r.width, r.height, r.bitsPerPixel, r.videoMemory ? "true" : "false",
          r.executionSeconds, r.framesPerSecond, r.stageSeconds, r.fireSeconds, r.firePercent,
          r.zoomSeconds, r.zoomPercent, r.blitSeconds, r.blitPercent, b.wallSeconds[k]);
    }
    out += "],\n     \"failures\": [";
    for (size_t k = 0; k < b.failures.size(); ++k) out += (k ? ", " : "") + Quoted(b.failures[k]);
    out += "],\n";
    out += "     \"summary\": {\"executionSeconds\": " + SpreadJson(b.execution) +
           ", \"framesPerSecond\": " + SpreadJson(b.frameRate) +
           ",\n                \"fireSeconds\": " + SpreadJson(b.fire) +
           ", \"zoomSeconds\": " + SpreadJson(b.zoom) +
           ",\n                \"blitSeconds\": " + SpreadJson(b.blit) + "},\n";
    // A speed-up of 0.000 means that no ratio could be formed, not that the build is infinitely
    // slow.
    out += Format("     \"fireSpeedUp\": %.3f, \"zoomSpeedUp\": %.3f}", b.fireSpeedUp,
                  b.zoomSpeedUp);
  }
  out += "\n  ]\n}\n";
  return out;
}

std::string FormatCsv(const std::vector<BuildResult>& results) {
  std::string out =
      "build,kernel,presents,sources,run,width,height,bits_per_pixel,video_memory,"
      "execution_s,frames_per_s,stage_s,fire_s,fire_pct,zoom_s,zoom_pct,blit_s,blit_pct,"
      "wall_s\n";
  for (const BuildResult& b : results)
    for (size_t k = 0; k < b.runs.size(); ++k) {
      const ParsedReport& r = b.runs[k];
      // The run number is the position among the successful runs, starting at 1: if the second of
      // three runs failed, the rows are numbered 1 and 2. Flags print as 0 or 1. Names are not
      // quoted, so a build name must not contain a comma.
      out += Format("%s,%s,%d,%d,%zu,%d,%d,%d,%d,%.2f,%d,%.2f,%.2f,%d,%.2f,%d,%.2f,%d,%.3f\n",
                    b.info.name, b.info.kernel, b.info.presents, b.info.sources, k + 1, r.width,
                    r.height, r.bitsPerPixel, r.videoMemory, r.executionSeconds,
                    r.framesPerSecond, r.stageSeconds, r.fireSeconds, r.firePercent,
                    r.zoomSeconds, r.zoomPercent, r.blitSeconds, r.blitPercent,
                    b.wallSeconds[k]);
    }
  return out;
}

std::string FormatSvg(const std::vector<BuildResult>& results, int runs) {
  // A group of three bars (Fire, Zoom, Blit) per build, seconds on the y axis.
  const int groupWidth = 96, barWidth = 24, left = 64, top = 48, plotHeight = 300;
  // Six builds give 64 + 96 * 6 + 72 = 712 pixels.
  const int width = left + groupWidth * int(results.size()) + 72;  // room for the last label
  const int height = top + plotHeight + 110;
  double highest = 0;
  for (const BuildResult& b : results)
    highest = std::max({highest, b.fire.median, b.zoom.median, b.blit.median});
  // A round top for the axis: 1, 2 or 5 times a power of ten.
  double step = std::pow(10.0, std::floor(std::log10(std::max(highest, 0.01) / 5)));
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (highest / (step * f) <= 5) {
      step *= f;
      break;
    }
  const double axisTop = step * std::ceil(std::max(highest, 0.01) / step);
  // SVG counts y downwards, so 0 s lies at 348 and the axis top at 48. With the axis ending at 15,
  // 12 s lies at 348 - 240 = 108.
  auto y = [&](double seconds) { return top + plotHeight - seconds / axisTop * plotHeight; };

  const char* colours[3] = {"#d9480f", "#f59f00", "#1971c2"};
  const char* stages[3] = {"Fire", "Zoom", "Blit"};
  std::string out = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
      width, height);
  out += Format("<text x=\"%d\" y=\"24\" font-size=\"15\">Stage seconds per build (%s of %d run%s)"
                "</text>\n",
                left, runs > 1 ? "median" : "one", runs, runs == 1 ? "" : "s");
  // The half step of slack keeps the top grid line when repeated addition lands slightly above
  // axisTop.
  for (double v = 0; v <= axisTop + step / 2; v += step) {
    out += Format("<line x1=\"%d\" x2=\"%d\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left,
                  width - 16, y(v), y(v));
    out += Format("<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%.2f s</text>\n", left - 6,
                  y(v) + 4, v);
  }
  for (size_t i = 0; i < results.size(); ++i) {
    const BuildResult& b = results[i];
    // The second build starts at 64 + 96 + 12 = 172, with its bars at 172, 196 and 220, each 22
    // wide. Its values, the colours and the stage names share the index s.
    const int x0 = left + groupWidth * int(i) + 12;
    const double values[3] = {b.fire.median, b.zoom.median, b.blit.median};
    for (int s = 0; s < 3; ++s) {
      const double h = y(0) - y(values[s]);
      out += Format("<rect x=\"%d\" y=\"%.1f\" width=\"%d\" height=\"%.1f\" fill=\"%s\">"
                    "<title>%s %s: %.2f s</title></rect>\n",
                    x0 + s * barWidth, y(values[s]), barWidth - 2, h, colours[s], b.info.name,
                    stages[s], values[s]);
    }
    out += Format("<text transform=\"translate(%d,%d) rotate(35)\">%s</text>\n", x0 + 4,
                  top + plotHeight + 16, b.info.name);
  }
  for (int s = 0; s < 3; ++s) {
    // The legend is measured from the right edge, so it moves along as more builds widen the
    // chart.
    const int lx = width - 200 + s * 62;
    out += Format("<rect x=\"%d\" y=\"12\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                  "<text x=\"%d\" y=\"22\">%s</text>\n",
                  lx, colours[s], lx + 16, stages[s]);
  }
  out += "</svg>\n";
  return out;
}
