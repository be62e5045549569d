/*
 * Builds a single HTML page that shows how hard each level is for simulated players.
 * MakeReportLevel gathers one level's figures, its board as rows of letters and the pass rate band
 * from its recipe. DifficultyReport then goes through the levels once, filling three things side
 * by side: the JSON data for the charts, the table rows and the list of levels outside their band.
 * It joins these with the styles, the Chart.js library and the page's own script. The last entry
 * of a level's figures is taken as the careful player throughout, so figures must not be empty and
 * must follow the order of kReportSkills.
 */
#include "apps/gemwick-sim/Report.h"

#include <stdexcept>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "board/LevelFiles.h"

namespace Gemwick::Playtest {

namespace {

using namespace Game::Common;

// Read when the report is made and copied into the page, so the finished page needs no library
// file beside it.
constexpr const char* kChartJs = "/usr/share/javascript/chart.js/chart.min.js";

// Reduces a cell to the one letter BoardSvg colours it by. A null cell gives an underscore and a
// hole a space; a tile of no kind tested here keeps the dot of a random candy.
char CellLetter(const LevelTile* cell) {
    if (cell == nullptr) return '_';
    if (As<HoleTile>(cell) != nullptr) return ' ';
    char letter = '.';
    bool plain = false;
    if (const auto* candy = As<CandyTile>(cell)) {
        plain = true;
        // The string is indexed by the enum's value, so its letters must stay in the order of
        // CandyType's colours. RandomCandy is tested first because it has no letter there.
        letter = candy->type == CandyType::RandomCandy ? '.' : "BGOPRY"[static_cast<int>(candy->type)];
    } else if (As<SpecialCandyTile>(cell) != nullptr) {
        letter = '*';
    } else if (const auto* block = As<SpecialBlockTile>(cell)) {
        // Indexed by the block type's value, so the letters must follow the enum's order.
        letter = "MCU"[static_cast<int>(block->type)];
    } else if (const auto* collectable = As<CollectableTile>(cell)) {
        letter = collectable->type == CollectableType::Cherry ? 'c' : 'w';
    }
    // A layer replaces the letter of an ordinary candy only: a blue candy under ice shows as 'i',
    // while a chocolate keeps its 'C' whatever its layer. Both syrup strengths share one letter.
    if (plain) {
        switch (cell->elementType) {
            case ElementType::Ice: return 'i';
            case ElementType::Honey: return 'h';
            case ElementType::Syrup1:
            case ElementType::Syrup2: return 's';
            case ElementType::None: break;
        }
    }
    return letter;
}

// Works on one input character at a time, so the ampersand of an entity just written is not
// escaped again.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Text for inside a <script> element: no "</" can close it early.
std::string ScriptText(std::string text) {
    // In a JavaScript or JSON string an escaped slash reads as a plain slash, so the strings keep
    // their values. The search goes on at the slash just written, past the replaced '<'.
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 2)) {
        text.replace(at, 2, "<\\/");
    }
    return text;
}

// The board as a small picture, 6 pixels a cell.
std::string BoardSvg(const std::vector<std::string>& rows) {
    constexpr int kCell = 6;
    // The first row gives the width for the whole picture, so rows are expected to be equally
    // long. No rows give an empty picture of size zero; a 9 by 9 board gives 54 by 54 pixels.
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    std::string svg = fmt::format(R"(<svg class="board" width="{}" height="{}" viewBox="0 0 {} {}">)", width * kCell,
                                  static_cast<int>(rows.size()) * kCell, width * kCell,
                                  static_cast<int>(rows.size()) * kCell);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char letter = rows[y][x];
            const char* fill = nullptr;
            switch (letter) {
                // A hole leaves fill null and gets no square, so the background shows through,
                // unlike an empty cell, which is drawn pale.
                case ' ': break;
                case '.': fill = "#d9d3e8"; break;
                case '_': fill = "#f4f1fa"; break;
                case 'B': fill = "#3b82f6"; break;
                case 'G': fill = "#22c55e"; break;
                case 'O': fill = "#f97316"; break;
                case 'P': fill = "#a855f7"; break;
                case 'R': fill = "#ef4444"; break;
                case 'Y': fill = "#eab308"; break;
                case '*': fill = "#111827"; break;
                case 'M': fill = "#fbcfe8"; break;
                case 'C': fill = "#7c4a1e"; break;
                case 'U': fill = "#4b5563"; break;
                case 'c': fill = "#be123c"; break;
                case 'w': fill = "#15803d"; break;
                case 'i': fill = "#a5f3fc"; break;
                case 'h': fill = "#f59e0b"; break;
                case 's': fill = "#c084fc"; break;
                // Black marks a letter that CellLetter does not produce; a new letter there needs
                // a colour here.
                default: fill = "#000000"; break;
            }
            if (fill == nullptr) continue;
            // Squares are one pixel smaller than their cell, which leaves a thin gap between
            // neighbours.
            svg += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)", static_cast<int>(x) * kCell,
                               static_cast<int>(y) * kCell, kCell - 1, kCell - 1, fill);
        }
    }
    return svg + "</svg>";
}

// Takes a fraction, not a percentage: 0.853 gives "85.3%".
std::string Percent(double fraction) { return fmt::format("{:.1f}%", 100 * fraction); }

// A level without a band counts as inside, so a false result guarantees that band holds a value;
// DifficultyReport relies on this when it prints the limits. Both ends belong to the band.
bool InBand(const ReportLevel& level) {
    if (!level.band) return true;
    const double rate = level.figures.back().passRate();
    return rate >= (*level.band)[0] && rate <= (*level.band)[1];
}

// The selectors match the classes and ids DifficultyReport writes. The careful cell turns red only
// within a row marked outside, so renaming either class on one side alone loses the highlight.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 24px; color: #1f1d2b; background: #faf8ff; }
h1 { font-size: 22px; margin: 0 0 4px; }
.settings { color: #5b5870; margin-bottom: 12px; }
.charts { display: grid; grid-template-columns: 1fr 1fr; gap: 16px; }
.chart { background: #fff; border: 1px solid #e4dff0; border-radius: 8px; padding: 8px; height: 260px; }
.chart.wide { grid-column: 1 / 3; }
.flags { background: #fff4e5; border: 1px solid #f5c67a; border-radius: 8px; padding: 8px 12px; margin: 12px 0; }
.flags.clean { background: #eefbf1; border-color: #9ad9a8; }
table { border-collapse: collapse; background: #fff; margin-top: 16px; font-size: 13px; }
th, td { border: 1px solid #e4dff0; padding: 3px 6px; text-align: right; vertical-align: middle; }
th { background: #efeaf9; cursor: pointer; user-select: none; position: sticky; top: 0; }
td.goals { text-align: left; max-width: 260px; }
tr.outside td.careful { background: #ffe1e1; font-weight: bold; }
#script-errors { color: #b91c1c; }
)";

// Builds the charts from the data and makes the table sortable; any script error is listed in
// #script-errors, which the browser check reads.
constexpr const char* kErrorList = R"(
window.addEventListener('error', e => {
  const li = document.createElement('li'); li.className = 'script-error'; li.textContent = e.message;
  document.getElementById('script-errors').appendChild(li);
});
)";

// Needs Chart.js, DATA and SKILLS to be defined before it runs, and the canvases and table to
// exist. The number of charts drawn goes into data-charts on the body, which starts at 0 and ends
// at 4 when every chart was built. A click on a header sorts by the cells' data-value, or by their
// text where there is none, as numbers when they parse as such; a second click on the same header
// reverses the order.
constexpr const char* kScript = R"(
const labels = DATA.map(l => String(l.level));
const skillColours = ['#f97316', '#a855f7', '#2563eb'];
const common = { responsive: true, maintainAspectRatio: false, animation: false };
let charts = 0;
function chart(id, config) { new Chart(document.getElementById(id), config); charts++; }
chart('chart-pass', { type: 'line', data: { labels, datasets: [
  ...SKILLS.map((s, i) => ({ label: 'pass rate, skill ' + s, data: DATA.map(l => 100 * l.pass[i]),
                             borderColor: skillColours[i], backgroundColor: skillColours[i], pointRadius: 2 })),
  { label: 'band low', data: DATA.map(l => l.band ? 100 * l.band[0] : null), borderColor: '#9ca3af', borderDash: [4, 3], pointRadius: 0, fill: false },
  { label: 'band high', data: DATA.map(l => l.band ? 100 * l.band[1] : null), borderColor: '#9ca3af', borderDash: [4, 3], pointRadius: 0, fill: '-1', backgroundColor: 'rgba(156,163,175,0.15)' } ] },
  options: { ...common, scales: { y: { min: 0, max: 100, title: { display: true, text: '% passed' } } } } });
chart('chart-moves', { type: 'bar', data: { labels, datasets: [
  { label: 'mean used', data: DATA.map(l => l.used), backgroundColor: '#60a5fa' },
  { label: 'limit', data: DATA.map(l => l.limit), type: 'line', borderColor: '#1f2937', pointRadius: 1 } ] },
  options: { ...common } });
chart('chart-stars', { type: 'bar', data: { labels, datasets: [1, 2, 3].map((n, i) => ({
  label: n + ' star' + (n > 1 ? 's' : '') + ' (won)', data: DATA.map(l => l.stars[n]),
  backgroundColor: ['#fde68a', '#fbbf24', '#d97706'][i] })) },
  options: { ...common, scales: { x: { stacked: true }, y: { stacked: true } } } });
chart('chart-stuck', { type: 'bar', data: { labels, datasets: [
  { label: '% stuck', data: DATA.map(l => 100 * l.stuck), backgroundColor: '#f87171' },
  { label: 'boosters per attempt', data: DATA.map(l => l.boosters), backgroundColor: '#34d399' } ] },
  options: { ...common } });
document.body.dataset.charts = String(charts);

document.querySelectorAll('#levels th').forEach((th, column) => th.addEventListener('click', () => {
  const body = document.querySelector('#levels tbody');
  const up = th.dataset.order !== 'up';
  document.querySelectorAll('#levels th').forEach(h => delete h.dataset.order);
  th.dataset.order = up ? 'up' : 'down';
  const rows = Array.from(body.rows);
  const key = r => { const c = r.cells[column]; const v = c.dataset.value ?? c.textContent; const n = parseFloat(v); return isNaN(n) ? v : n; };
  rows.sort((a, b) => { const x = key(a), y = key(b); return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1); });
  rows.forEach(r => body.appendChild(r));
}));
)";

}  // namespace

// Returns one string per board row, top row first, or no rows at all when the level cannot be
// loaded.
std::vector<std::string> BoardLetters(const engine::Resources& resources, int level) {
    const LevelFiles files(resources);
    const std::optional<Level> read = files.LoadLevel("Levels/" + std::to_string(level));
    std::vector<std::string> rows;
    if (!read) return rows;
    for (int y = 0; y < read->height; ++y) {
        std::string row;
        for (int x = 0; x < read->width; ++x) {
            // Tiles lie row by row: on a board 9 wide, column 2 of row 1 is tile 11. CellLetter
            // takes the bare pointer and accepts null.
            row += CellLetter(read->tiles[static_cast<std::size_t>(x + y * read->width)].get());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes over the figures and looks for the band in the recipe named after the level's number. A
// missing recipe, or one without a usable band, is not an error: band stays unset and the level is
// reported without one.
ReportLevel MakeReportLevel(const engine::Resources& resources, const std::filesystem::path& recipes, int level,
                            std::vector<LevelFigures> figures) {
    ReportLevel out;
    out.level = level;
    out.figures = std::move(figures);
    out.board = BoardLetters(resources, level);
    if (const std::optional<std::string> text = engine::ReadTextFile(recipes / (std::to_string(level) + ".json"))) {
        // With exceptions turned off, malformed JSON gives a discarded value, which fails the
        // is_object test below.
        const nlohmann::json recipe = nlohmann::json::parse(*text, nullptr, false);
        // The order of the tests matters: indexing a const object by a key it lacks is undefined,
        // so contains comes first, and the size is checked before the two elements are read.
        if (recipe.is_object() && recipe.contains("band") && recipe["band"].is_array() && recipe["band"].size() == 2 &&
            recipe["band"][0].is_number() && recipe["band"][1].is_number()) {
            out.band = std::array<double, 2>{recipe["band"][0].get<double>(), recipe["band"][1].get<double>()};
        }
    }
    return out;
}

std::string DifficultyReport(const std::vector<ReportLevel>& levels, const ReportSettings& settings) {
    // Read before any other work, so a missing library ends the report at once with a hint on what
    // to install.
    const std::optional<std::string> chartJs = engine::ReadTextFile(kChartJs);
    if (!chartJs) {
        throw std::runtime_error(std::string("--html: Chart.js is missing (") + kChartJs +
                                 "): install the package libjs-chart.js");
    }
    nlohmann::json data = nlohmann::json::array();
    std::string rows;
    std::string flags;
    int outside = 0;
    for (const ReportLevel& level : levels) {
        const LevelFigures& careful = level.figures.back();
        nlohmann::json pass = nlohmann::json::array();
        for (const LevelFigures& f : level.figures) pass.push_back(f.passRate());
        const bool timed = careful.limitType == "Time";
        // The limit counts seconds in a timed level and moves otherwise, so the amount used is
        // taken in the same unit to be comparable.
        const double used = timed ? careful.meanSeconds() : careful.meanMoves();
        // These keys are the ones kScript reads. The pass rates stand in the order of figures,
        // which the chart pairs with SKILLS by position; a missing band becomes null, which the
        // script passes on as an absent point.
        data.push_back({{"level", level.level},
                        {"pass", pass},
                        {"band", level.band ? nlohmann::json(*level.band) : nlohmann::json(nullptr)},
                        {"used", used},
                        {"limit", careful.limit},
                        {"stars", careful.stars},
                        {"stuck", careful.stuckRate()},
                        {"boosters", careful.meanBoosters()}});
        const bool inBand = InBand(level);
        if (!inBand) {
            ++outside;
            flags += fmt::format("<li>Level {}: the careful pass rate {} lies outside its band {}&ndash;{}.</li>",
                                 level.level, Percent(careful.passRate()), Percent((*level.band)[0]),
                                 Percent((*level.band)[1]));
        }
        std::string goals;
        // Each goal is escaped on its own before joining, so the line breaks between them remain
        // markup.
        for (const std::string& goal : careful.goals) goals += (goals.empty() ? "" : "<br>") + Escaped(goal);
        // The board column sorts by its number of cells, 81 for a 9 by 9 board, since a picture
        // has no text to compare. An unloaded board counts as 0, which also avoids reading its
        // first row.
        rows += fmt::format(R"(<tr data-level="{}"{}><td class="level">{}</td><td data-value="{}">{}</td>)"
                            R"(<td class="goals">{}</td><td data-value="{}">{} {}</td>)",
                            level.level, inBand ? "" : R"( class="outside")", level.level,
                            level.board.empty() ? 0 : level.board.size() * level.board[0].size(), BoardSvg(level.board),
                            goals, careful.limit, careful.limit, timed ? "s" : "moves");
        for (std::size_t i = 0; i < level.figures.size(); ++i) {
            const double rate = level.figures[i].passRate();
            // Only the last figure gets the careful class, which the style sheet picks out in rows
            // outside their band.
            rows += fmt::format(R"(<td class="{}" data-value="{:.4f}">{}</td>)",
                                i + 1 == level.figures.size() ? "careful" : "skill", rate, Percent(rate));
        }
        rows += fmt::format(R"(<td data-value="{:.4f}">{}</td>)", careful.best5PassRate(), Percent(careful.best5PassRate()));
        // Rows without a band carry -1, which places them below every real band when sorted
        // upwards.
        rows += level.band ? fmt::format(R"(<td data-value="{:.3f}">{}&ndash;{}</td>)", (*level.band)[0],
                                         Percent((*level.band)[0]), Percent((*level.band)[1]))
                           : std::string(R"(<td data-value="-1">&ndash;</td>)");
        // The limit left over is known only for won attempts, so a level never won shows a dash
        // and sorts as -1. Otherwise the cell reads like "5 (2–9)": the median, then the 0.1 and
        // 0.9 quantiles.
        rows += fmt::format(
            R"(<td data-value="{:.3f}">{:.1f} / {}</td><td data-value="{}">{}</td><td>{}/{}/{}</td>)"
            R"(<td data-value="{:.4f}">{}</td><td>{:.2f}</td></tr>)",
            used, used, careful.limit, careful.wins ? careful.LimitLeftQuantile(0.5) : -1,
            careful.wins ? fmt::format("{} ({}&ndash;{})", careful.LimitLeftQuantile(0.5), careful.LimitLeftQuantile(0.1),
                                       careful.LimitLeftQuantile(0.9))
                         : std::string("&ndash;"),
            careful.stars[1], careful.stars[2], careful.stars[3], careful.stuckRate(), Percent(careful.stuckRate()),
            careful.meanBoosters());
        rows += "\n";
    }
    // The same skill list feeds the chart labels and the table headers, while the cells come from
    // each level's figures, so both must have the same length and order.
    nlohmann::json skills = nlohmann::json::array();
    for (const double skill : kReportSkills) skills.push_back(skill);
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>Gemwick level difficulty</title><style>";
    page += kStyle;
    page += "</style></head>\n<body data-charts=\"0\">\n<h1>Gemwick level difficulty</h1>\n";
    page += fmt::format(
        "<div class=\"settings\">{} levels, {} attempts a level at each skill (goal strategy: careless {}, average {}, "
        "careful {}), seed {}, tap boosters {}, {} boosters held. Figures of simulated players, not calibrated on "
        "human players.</div>\n",
        levels.size(), settings.attempts, kReportSkills[0], kReportSkills[1], kReportSkills[2], settings.seed,
        settings.tapBoosters ? "on" : "off", settings.boosters);
    // The wording follows the count: "1 level outside its band", but "2 levels outside their
    // band".
    page += outside == 0 ? std::string("<div class=\"flags clean\" id=\"flags\">Every level lies inside its band.</div>\n")
                         : fmt::format("<div class=\"flags\" id=\"flags\"><b>{} level{} outside {} band:</b><ul>{}</ul></div>\n",
                                       outside, outside == 1 ? "" : "s", outside == 1 ? "its" : "their", flags);
    page += "<div class=\"charts\">"
            "<div class=\"chart wide\"><canvas id=\"chart-pass\"></canvas></div>"
            "<div class=\"chart\"><canvas id=\"chart-moves\"></canvas></div>"
            "<div class=\"chart\"><canvas id=\"chart-stars\"></canvas></div>"
            "<div class=\"chart wide\"><canvas id=\"chart-stuck\"></canvas></div></div>\n";
    // The headers must keep the order of the cells written in the loop above, because sorting
    // finds a cell by its header's position.
    page += "<table id=\"levels\"><thead><tr><th>level</th><th>board</th><th>goals</th><th>limit</th>";
    for (const double skill : kReportSkills) page += fmt::format("<th>skill {}</th>", skill);
    page += "<th>best 5 %</th><th>band</th><th>mean used</th><th>left on win</th><th>won stars 1/2/3</th><th>stuck</th>"
            "<th>boosters</th></tr></thead>\n<tbody>\n";
    page += rows;
    // The table and the error list come before the scripts, which run as soon as they are parsed
    // and look these elements up.
    page += "</tbody></table>\n<ul id=\"script-errors\"></ul>\n<script>";
    // The error listener gets a script element of its own ahead of the others, so that it also
    // catches a failure while Chart.js or the page's script loads.
    page += kErrorList;
    page += "</script>\n<script>";
    page += ScriptText(*chartJs);
    // The data is defined ahead of kScript in the same element, since that script reads DATA in
    // its first statement.
    page += "</script>\n<script>const DATA = " + ScriptText(data.dump()) + ";\nconst SKILLS = " + skills.dump() + ";\n";
    page += ScriptText(kScript);
    page += "</script>\n</body></html>\n";
    return page;
}

}  // namespace Gemwick::Playtest
