// The work a web page of each kind gives the page engine (inside the 4 MB page limit): laid out as
// the page helper lays it out, with the budgets of work before layout (web::HtmlBounds) cutting it
// to what fits or taking its styles, against the stand-in's own longest page, in alternating blocks
// of the same run. Reported: ms per page, the service page's ms, their ratio, the elements the
// engine built, and the steps its selectors' combinators took (web::HtmlBounds::combinatorSteps)
// and the rules refused.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Service.h"
#include "TableBench.h"
#include "base/Log.h"
#include "service/HostileBodies.h"
#include "web/HtmlBounds.h"
#include "web/PageEngine.h"

using namespace benchsupport;

using testsupport::repeat;

namespace {

std::string servicePage(const std::string& name) {
    std::ifstream in(service::defaultWebDir() + "/pages/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page of each kind, far past the budgets (each under 4 MB).
std::string hostilePage(int kind) {
    switch (kind) {
    case 0:
        return "<p>开头</p>" + repeat("<span>字</span>", 250000);
    case 1:
        return "<p>" + repeat("字", 1300000) + "</p>";
    case 2:
        return repeat("word ", 800000);
    case 3:
        return "<table>" + repeat("<tr><td>行</td></tr>", 40000) + "</table>";
    case 4:
        return "<table>" + repeat("<tr><td>a</td><td>b</td><td>c</td><td>d</td><td>e</td></tr>", 20000) +
               "</table>";
    case 5:
        return repeat("<table><tr><td>表</td></tr></table>", 50000);
    case 6:
        return "<table><tr>" + repeat("<td colspan=1000>宽</td>", 40) + "</tr>" +
               repeat("<tr><td>行</td></tr>", 5000) + "</table>";
    case 8:
        // The engine backtracked over these: 19 s and 0.74 s (each part more, 3.7 times that).
        return "<style>span" + repeat(" div", 12) + " p{color:red}</style>" + repeat("<div>", 24) +
               "<p>段</p>" + repeat("</div>", 24);
    case 9:
        return "<style>span" + repeat(" ~ p", 12) + "{color:red}</style>" + repeat("<p>段</p>", 24);
    case 10:
        // Chains whose steps pass the budget of matching: built again without them.
        return "<style>" + repeat("span" + repeat(" div", 240) + " p{color:red}", 10) + "</style>" +
               repeat("<div>", 190) + "<p>段</p>" + repeat("</div>", 190);
    case 7: {
        std::string rules = "<style>";
        for (int i = 0; i < 3000; ++i)
            rules += ".rule" + std::to_string(i) + " span { color: red }";
        return rules + "</style>" + repeat("<div><span class=rule1>a</span></div>", 3000);
    }
    }
    return {};
}

const char* const kKinds[] = {
    "inline_elements",     "cjk_text",         "words",           "table_rows",
    "table_cells",         "tables",           "wide_grid",       "rules_over_elements",
    "descendant_chain_12", "sibling_chain_12", "chains_at_budget"};

void BM_PageAtBudget(benchmark::State& state) {
    const int kind = int(state.range(0));
    state.SetLabel(kKinds[kind]);
    const std::string page = hostilePage(kind);
    const std::string own = servicePage("help.html");
    base::Log::setSink([](const std::string&) {});
    const auto request = [](const std::string& html) {
        web::PageRequest r;
        r.html = std::make_shared<const std::string>(html);
        r.baseURL = "https://127.0.0.1:1/";
        r.width = r.clientWidth = 375;
        r.clientHeight = 603;
        return r;
    };
    const web::PageRequest ownPage = request(own), hostile = request(page);
    // Fonts and the style sheet set up once, as in the helper.
    (void)web::layOutPage(ownPage);
    size_t elements = 0, steps = 0, refused = 0;
    Paired p = alternate(
        state, 1, [&] { (void)web::layOutPage(ownPage); },
        [&] {
            const web::PageAnswer answer = web::layOutPage(hostile);
            elements = answer.elements;
            steps = answer.matching.steps;
            refused = answer.rulesRefused;
        });
    web::HtmlWork work;
    web::boundHtmlNesting(page, {}, &work);
    state.counters["ms_per_page"] = p.measured * 1e3;
    state.counters["service_page_ms"] = p.baseline * 1e3;
    state.counters["x_service_page"] = p.ratio;
    state.counters["elements"] = double(elements);
    state.counters["page_MiB"] = double(page.size()) / (1 << 20);
    state.counters["cut"] = work.cut;
    state.counters["tags_dropped"] = work.tagsDropped;
    state.counters["matching_steps"] = double(steps);
    state.counters["rules_refused"] = double(refused);
    base::Log::setSink(nullptr);
}
BENCHMARK(BM_PageAtBudget)->DenseRange(0, 10)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
