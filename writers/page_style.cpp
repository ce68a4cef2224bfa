#include "page_style.h"

// Wide tables and charts scroll inside their own box, so the page itself is
// never wider than a phone's screen, with a shadow on the side that has more
// (the cue to scroll; no script needed); on paper everything is shown and nothing
// is cut between pages where it can be helped.
const char* const kPageStyle = R"(
body{margin:0;color:#1d1d1f;background:#fff;font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;overflow-wrap:anywhere}
main{max-width:1180px;margin:0 auto;padding:12px 20px 40px}
h1{font-size:1.6em;margin:.4em 0 .2em}
h2{font-size:1.3em;margin:1.6em 0 .4em;border-bottom:2px solid #eee;padding-bottom:.15em}
h3{font-size:1.08em;margin:1.2em 0 .3em}
p{margin:.4em 0}
nav ul{margin:.3em 0;padding-left:1.2em;columns:3 16em}
.note{color:#555;font-size:.92em}
.scroll{overflow-x:auto;margin:.4em 0 .8em}
table{border-collapse:collapse;font-size:.9em}
th,td{padding:3px 8px;border-bottom:1px solid #e3e3e3;text-align:left;vertical-align:top;overflow-wrap:normal}
th{background:rgba(0,0,0,.04);font-weight:600}
table.lean td:nth-child(n+3){text-align:right;white-space:nowrap}
table.lean td:last-child{text-align:left}
.num{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
.chart{overflow-x:auto;margin:.4em 0 1em}
.scroll,.chart{background:linear-gradient(to right,#fff 30%,rgba(255,255,255,0)),linear-gradient(to left,#fff 30%,rgba(255,255,255,0)) 100% 0,radial-gradient(farthest-side at 0 50%,rgba(0,0,0,.25),rgba(0,0,0,0)),radial-gradient(farthest-side at 100% 50%,rgba(0,0,0,.25),rgba(0,0,0,0)) 100% 0;background-repeat:no-repeat;background-size:40px 100%,40px 100%,14px 100%,14px 100%;background-attachment:local,local,scroll,scroll}
.machines{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,500px),1fr));gap:0 28px}
.machine h2{margin-top:.6em}
.machine .chart{margin:.2em 0 .3em}
.presenting{font-weight:600}
.name{white-space:nowrap}
table.glance td{overflow-wrap:normal;white-space:nowrap}
.verdicts{margin:.2em 0 .4em}
.verdicts ul{margin:.1em 0;padding-left:1.2em}
.caveat{font-style:italic}
.differs{color:#8a4b00;font-weight:600}
.chart svg{display:block;width:100%;height:auto}
.key{display:inline-block;width:.85em;height:.85em;margin:0 .3em 0 .9em;vertical-align:-.05em}
.key:first-child{margin-left:0}
.slower{font-weight:600;color:#c92a2a}
.faster{font-weight:600;color:#2b8a3e}
.more{font-weight:600;color:#1864ab}
.less{font-weight:600;color:#a61e4d}
.unknown{color:#777;font-style:italic}
.dot{display:inline-block;width:.7em;height:.7em;border-radius:50%;margin:0 .3em 0 .8em;vertical-align:-.02em}
details{margin:.4em 0 .8em}
summary{cursor:pointer;font-weight:600}
footer{margin-top:2em;color:#777;font-size:.85em}
@media (max-width:600px){body{font-size:14px}main{padding:8px 10px 30px}nav ul{columns:1}th,td{padding:3px 5px}
table.glance tr>:nth-child(4),table.figures tr>:nth-child(-n+4):not(:first-child),table.figures tr>:last-child,table.lean.set tr>:nth-child(-n+4):not(:first-child),table.lean.set tr>:last-child{display:none}}
@media print{
body{font-size:9.5pt;color:#000}
main{max-width:none;padding:0}
nav{display:none}
a{color:inherit;text-decoration:none}
.scroll,.chart{overflow:visible}
.chart svg{min-width:0!important;max-width:17cm!important}
.machines{grid-template-columns:1fr 1fr}
.chart,table,tr,h2,h3{break-inside:avoid}
h2,h3{break-after:avoid}
th{background:none}
}
)";
