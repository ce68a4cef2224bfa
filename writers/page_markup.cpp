/*
 * Assembles small strings of HTML for the page's sections to join. Cell, NameHtml, NameCell and
 * MarksHtml escape the text they are given, while Number and Scroll put their argument in as it
 * stands, so a caller with raw text must pass it through HtmlText first.
 */
#include "page_markup.h"

#include "html_text.h"
#include "page_charts.h"
#include "set_marks.h"
#include "text.h"

std::string Cell(const std::string& rawText) { return "<td>" + HtmlText(rawText) + "</td>"; }

std::string NameHtml(const std::string& name) {
  return "<span class=\"name\">" + HtmlText(name) + "</span>";
}
std::string NameCell(const std::string& name) {
  return "<td class=\"name\">" + HtmlText(name) + "</td>";
}
std::string Number(const std::string& text) { return "<td class=\"num\">" + text + "</td>"; }

// The tabindex lets the box take keyboard focus, so a wide table can be scrolled without a mouse.
std::string Scroll(const std::string& table) {
  return "<div class=\"scroll\" tabindex=\"0\">" + table + "</div>\n";
}

std::string Key(bool blit) {
  return Format("<p class=\"note\"><span class=\"key\" style=\"background:%s\"></span>Fire"
                "<span class=\"key\" style=\"background:%s\"></span>Zoom",
                kFireColour, kZoomColour) +
         (blit ? Format("<span class=\"key\" style=\"background:%s\"></span>Blit", kBlitColour)
               : "") +
         "</p>\n";
}

// Keeps the order of g.sets, so entry k is the place of g.sets[k].
std::vector<size_t> PlacesOf(const ReportView& report, const MachineGroup& g) {
  std::vector<size_t> places;
  for (const ResultSet* s : g.sets) places.push_back(PlaceOf(report, *s));
  return places;
}

std::string MarksHtml(const ResultSet& set) {
  std::string out;
  for (const std::string& mark : SetMarks(set))
    out += "<p class=\"caveat mark\">" + HtmlText(mark) + "</p>\n";
  return out;
}
