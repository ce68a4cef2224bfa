#!/usr/bin/env bash
# The report's page in a real browser: two result sets made by the runner
# (over stand-in builds that print made-up reports at once, three different
# runs each), the page made by emberlux-report --html, loaded by headless
# Chromium from a file URL. Checked: no console message, the speed-ups of the
# second machine against the first in their own section, every set's label,
# machine id, CPU and builds in its text, each build's medians as the files give them, a
# screenshot that is not blank, nothing fetched, and no wider than a phone.
#   check_page_browser.sh BIN_DIR
# Chromium: EMBERLUX_CHROMIUM, or chromium on PATH. Without it the test is
# skipped (exit 77), except under CI=true, where scripts/install-deps brings it.
set -u
bin=${1:?usage: check_page_browser.sh BIN_DIR}
chromium=${EMBERLUX_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: no Chromium (chromium on PATH, or EMBERLUX_CHROMIUM), though CI=true"
    exit 1
  fi
  echo "SKIP: no Chromium (chromium on PATH, or EMBERLUX_CHROMIUM); scripts/install-deps test brings it"
  exit 77
fi
command -v jq >/dev/null || { echo "FAIL: jq is needed to read the results files"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One headless Chromium with a new empty profile, removed after; at most 60 s.
# timeout signals the whole process group, so the browser's helpers go too.
# The browser's own calls home (updates, accounts) resolve no name and meet
# a proxy on a closed loopback port: nothing leaves this machine.
browser() {
  local profile status
  profile=$(mktemp -d "$work/profile-XXXXXX")
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)  # Chromium refuses root with its sandbox
  timeout -k 5 60 "$chromium" --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --host-resolver-rules='MAP * ~NOTFOUND' --proxy-server=127.0.0.1:9 \
    "${sandbox[@]}" --user-data-dir="$profile" "$@"
  status=$?
  rm -rf "$profile"
  return $status
}

# A stand-in build NAME in $work/bin: each call prints the next of its three
# reports (seconds for Fire, Zoom, Blit from RUNS, "f z b" per run, comma-separated),
# after living as long as the report says it ran (the runner refuses a report
# of a run longer than the process).
standin() {
  local name=$1 sources=$2 header=$3 runs=$4 k=0 f z b
  IFS=, read -ra triples <<<"$runs"
  for t in "${triples[@]}"; do
    read -r f z b <<<"$t"
    awk -v f="$f" -v z="$z" -v b="$b" -v src="$sources" -v seconds="$work/bin/$name.$k.seconds" -v header="$header" 'BEGIN {
      sum = f + z + b; run = sum + 0.05
      printf " Emberlux v1.2\n ---------------\n\n  - 800x600x8bps \n"
      printf "  - Screen on System Memory (RAM)\n  - Execution time: %.2f seg\n", run
      printf "  - %2.f frames per second\n\n\n", 10000 / run
      if (header == "percent") printf " - DoEmberlux() %.2fs - 100%%\n", sum
      else printf " - DoEmberlux() %.2fs - Fire number %d\n", sum, src
      printf "   + Fire: %.2fs - %d%%\n", f, int(f * 100 / sum)
      printf "   + Zoom: %.2fs - %d%%\n", z, int(z * 100 / sum)
      printf "   + Blit: %.2fs - %d%%\n\n\n", b, int(b * 100 / sum)
      printf "%.2f\n", run >seconds
    }' >"$work/bin/$name.$k"
    k=$((k + 1))
  done
  cat >"$work/bin/$name" <<'SCRIPT'
#!/bin/sh
n=$(cat "$0.count" 2>/dev/null || echo 0)
echo $((n + 1)) >"$0.count"
sleep "$(cat "$0.$((n % 3)).seconds")"
cat "$0.$((n % 3))"
SCRIPT
  chmod +x "$work/bin/$name"
}

# A set of four builds; SCALE makes one machine slower than the other (the
# figures are a tenth of real ones, so that the runs are short).
make_set() {
  local label=$1 scale=$2
  rm -rf "$work/bin"
  mkdir -p "$work/bin"
  s() { awk -v s="$scale" -v a="$1" 'BEGIN { printf "%.2f", a * s }'; }
  standin emberlux-scalar 70 count "$(s 2.41) $(s 3.02) 0,$(s 2.63) $(s 3.11) 0,$(s 2.50) $(s 2.96) 0"
  standin emberlux-sse2 70 count "$(s 0.52) $(s 0.19) 0,$(s 0.47) $(s 0.21) 0,$(s 0.61) $(s 0.18) 0"
  standin emberlux-scalar-flip 70 count "$(s 2.44) $(s 3.05) 4.10,$(s 2.38) $(s 3.20) 4.61,$(s 2.47) $(s 2.99) 3.98"
  standin emberlux-sse2-flip 100 percent "$(s 0.50) $(s 0.20) 3.71,$(s 0.55) $(s 0.22) 3.86,$(s 0.49) $(s 0.17) 4.02"
  timeout -k 5 120 "$bin/emberlux-compare" --bin "$work/bin" --dummy --no-pin \
    --only scalar,sse2,scalar-flip,sse2-flip --runs 3 --save "$work/results" --label "$label" \
    >"$work/compare-$label.out" 2>&1 ||
    fail "emberlux-compare for $label: $(tail -3 "$work/compare-$label.out")"
}

make_set desk 0.1
sleep 1.1  # a start time of its own, to the second
make_set desk 0.11
make_set laptop 0.17
# The laptop is another machine: its file says so, as the runner there would.
for f in "$work"/results/laptop-*.json; do
  jq '.context.machineId = "0123456789abcdef0123456789abcdef"' "$f" >"$f.new" && mv "$f.new" "$f"
done
timeout -k 5 60 "$bin/emberlux-report" "$work/results" --html "$work/page.html" >"$work/report.out" 2>&1 ||
  fail "emberlux-report: $(tail -3 "$work/report.out")"
[ -s "$work/page.html" ] || { fail "no page"; exit 1; }
page_url="file://$work/page.html"

# Two sets of one machine are compared.
grep -qF "desk" "$work/page.html" && grep -q "<h3>desk [-0-9: ]* UTC against desk " "$work/page.html" ||
  fail "no comparison of desk's two sets on the page"

# The text of the page as the browser has it, and what it said on its console.
browser --enable-logging=stderr --v=0 --dump-dom "$page_url" >"$work/dom.html" 2>"$work/console.txt" ||
  fail "Chromium could not load the page"
grep -E 'CONSOLE|Uncaught' "$work/console.txt" | sed 's/^/  /' >"$work/console-lines.txt"
[ -s "$work/console-lines.txt" ] && fail "the console has messages: $(cat "$work/console-lines.txt")"

# The part of the page between the heading <h2>NAME</h2> and the section's end.
section() { awk -v h="<h2>$1</h2>" 'index($0, h) { on = 1 } on { print } on && /<\/section>/ { exit }' "$work/dom.html"; }
# The median of seconds, one a line, as the page prints it: in whole
# milliseconds a run (these stand-ins write no unrounded totals).
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%.0f", m * 1000 }'; }

# The laptop's speed-ups against desk's latest set, in a section of their own
# with the comparisons' chart: only speed-up rows (two forms, Fire and Zoom),
# each with its verdict's class, and what differs between the two said.
across=$(section "Speed-ups across machines")
if [ -z "$across" ]; then
  fail "no section of the speed-ups across machines"
else
  grep -q "<h3>laptop [-0-9: ]* UTC against desk [-0-9: ]* UTC</h3>" <<<"$across" ||
    fail "across machines: no heading of laptop against desk: $across"
  grep -qE '<p class="(differs|note)">(What differs: |Alike in display)' <<<"$across" ||
    fail "across machines: what differs between the two is not said"
  grep -qE "<svg.*<title>Each form('|&#39;)s speed-up on laptop over that on desk" <<<"$across" ||
    fail "across machines: no chart of the speed-ups"
  figures=$(grep -o '<tr><td>[^<]*</td><td>[^<]*</td><td>[^<]*</td>' <<<"$across" | sed 's/.*<td>\([^<]*\)<\/td>$/\1/' | sort | uniq -c | tr -s ' ' | tr '\n' ';')
  [ "$figures" = " 2 fire speed-up; 2 zoom speed-up;" ] ||
    fail "across machines: the rows are not the two forms' Fire and Zoom speed-ups: $figures"
fi

files=("$work"/results/*.json)
[ ${#files[@]} -eq 3 ] || fail "expected three results files, found ${#files[@]}: ${files[*]}"
for file in "${files[@]}"; do
  label=$(jq -r .context.label "$file")
  cpu=$(jq -r .context.processor "$file")
  machine=$(jq -r .context.machineId "$file")
  # The set's name, as the terminal gives it: its label and start time.
  name="$label $(jq -r .context.startTime "$file" | sed 's/T/ /; s/Z$/ UTC/')"
  section "$label" | grep -qF "<table class=\"glance\">" || fail "$label: no speed-ups at a glance"
  text=$(section "$name")
  [ -n "$text" ] || { fail "$label: no section headed with the set's name \"$name\""; continue; }
  grep -qF -- "$cpu" <<<"$text" || fail "$label: the CPU model \"$cpu\" is not on the page"
  grep -qF -- "machine $machine" <<<"$text" || fail "$label: the machine id \"$machine\" is not on the page"
  for build in $(jq -r '.builds[].name' "$file"); do
    row=$(grep -F "<tr><td>$build</td>" <<<"$text")
    [ -n "$row" ] || { fail "$label: no row for $build"; continue; }
    for field in executionSeconds fireSeconds zoomSeconds blitSeconds; do
      want=$(jq -r --arg b "$build" --arg f "$field" '.builds[] | select(.name == $b) | .runs[][$f]' "$file" | median)
      grep -qF "<td class=\"num\">$want</td>" <<<"$row" ||
        fail "$label $build: the median of $field is $want, and its row says: $row"
    done
  done
done

# A screenshot at 1280x800 that holds more than a blank page: many colours, not all white.
browser --hide-scrollbars --screenshot="$work/shot.png" --window-size=1280,800 "$page_url" \
  >/dev/null 2>&1 || fail "no screenshot"
if [ -s "$work/shot.png" ]; then
  colours=$(convert "$work/shot.png" -format '%k' info: 2>/dev/null)
  size=$(identify -format '%wx%h' "$work/shot.png" 2>/dev/null)
  [ "$size" = 1280x800 ] || fail "the screenshot is $size, not 1280x800"
  [ "${colours:-0}" -gt 16 ] || fail "the screenshot looks blank: ${colours:-no} colours"
else
  fail "the screenshot is empty"
fi

# At each size, whether anything sticks out, what the smallest text is (an
# SVG's text at the size the chart is drawn), where each machine's speed-ups
# end, and whether the page, as the browser parsed it, asks for anything at
# all: elements that load, or styles that import or point at a URL (a file
# URL's loads leave no trace in the browser's resource timing, so the parsed
# page is what is looked at).
probe='<script>addEventListener("load", function () {
var loads = document.querySelectorAll("img,script[src],link,iframe,object,embed,video,audio," +
  "source,image,use[href],feImage,[background],[style*=url]").length;
for (var sheet of document.styleSheets)
  for (var rule of sheet.cssRules) if (/url\(|@import/.test(rule.cssText)) loads++;
var wide = 0, smallest = 99, where = "";
for (var e of document.querySelectorAll("body *")) {
  var r = e.getBoundingClientRect();
  if (r.width == 0 || r.height == 0 || e.closest("script,style")) continue;
  if (!e.parentElement.closest(".scroll,.chart") && r.right > SCREEN + 0.5) wide++;
  var own = false;
  for (var n of e.childNodes) own = own || (n.nodeType == 3 && n.textContent.trim() != "");
  if (!own || e.closest("title")) continue;
  var size = parseFloat(getComputedStyle(e).fontSize), svg = e.closest("svg");
  if (svg) size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
  if (size < smallest) { smallest = size; where = e.tagName + ":" + e.textContent.trim().slice(0, 20); }
}
var answers = [];
for (var t of document.querySelectorAll(".machine table.glance")) answers.push(Math.round(t.getBoundingClientRect().bottom));
document.body.setAttribute("data-probe", [document.body.scrollWidth, loads, wide,
  smallest.toFixed(1), answers.join(","), where.replace(/[^A-Za-z0-9:.]/g, "_")].join(" ")) })</script>'
for size in 1280x800 390x844; do
  w=${size%x*} h=${size#*x}
  # Headless Chromium keeps a window some 500 px wide at the least: the page
  # is held to the phone's width instead (its own layout under 600 px).
  held=""
  [ "$w" -lt 500 ] && held="<style>html{width:${w}px}</style>"
  # (through the environment: awk -v would take the backslashes as escapes)
  PROBE="$held${probe//SCREEN/$w}" awk '/<\/body>/ { i = index($0, "</body>"); $0 = substr($0, 1, i - 1) ENVIRON["PROBE"] substr($0, i) } { print }' \
    "$work/page.html" >"$work/probe.html"
  browser --window-size=$w,$h --dump-dom "file://$work/probe.html" >"$work/probe-$w.html" 2>/dev/null
  read -r width loads wide smallest answers where < <(grep -o 'data-probe="[^"]*"' "$work/probe-$w.html" | tr -d '"' | cut -d= -f2)
  [ -n "${width:-}" ] || { fail "$size: the probe did not run"; continue; }
  [ "${width:-9999}" -le "$w" ] || fail "$size: the page is ${width} px wide"
  [ "${wide:-1}" -eq 0 ] || fail "$size: ${wide} element(s) wider than the screen outside a box that scrolls"
  awk -v s="$smallest" 'BEGIN { exit !(s >= 11) }' || fail "$size: text of ${smallest} px, under 11 ($where)"
  [ "${loads:-1}" -eq 0 ] || fail "$size: the page asks for ${loads} thing(s) to be loaded"
  # Every machine's speed-ups on the first screen of a desktop, the first one's on a phone.
  IFS=, read -ra bottoms <<<"${answers:-}"
  [ ${#bottoms[@]} -eq 2 ] || fail "$size: not two machines' speed-ups at a glance: ${answers:-none}"
  [ "$w" -eq 390 ] && bottoms=("${bottoms[0]}")
  for b in "${bottoms[@]}"; do
    [ "$b" -le "$h" ] || fail "$size: a machine's speed-ups end at ${b} px, below the first screen"
  done
done
browser --hide-scrollbars --screenshot="$work/phone.png" --window-size=390,844 "$page_url" >/dev/null 2>&1 ||
  fail "no screenshot at 390x844"
# Kept for a look when asked: EMBERLUX_KEEP_SHOTS=DIR.
[ -n "${EMBERLUX_KEEP_SHOTS:-}" ] && cp "$work/shot.png" "$work/phone.png" "$work/page.html" "$EMBERLUX_KEEP_SHOTS"/

if [ $failures -eq 0 ]; then
  echo "page in the browser: all checks passed"
  exit 0
fi
echo "page in the browser: $failures check(s) failed"
exit 1
