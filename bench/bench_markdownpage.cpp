// Opening a long Markdown document: emoji short codes, front matter, cmark and the page template
// for a document of about 1 MB. The page should be ready within 50 ms.
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"

#include <QString>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

QString longDocument()
{
    QString text = QStringLiteral("title: Release notes :rocket:\nupdated: 2026-12-14\ntags:\n- mavu\n- notes\n\n");
    const QString section = QStringLiteral(
        "## Section %1 :sparkles:\n\n"
        "Some *emphasis*, some **strong** text, `inline code` and a [link](https://example.com/%1) "
        ":smile: :thumbsup: :flag_fr: :nosuchname: time 10:30:00.\n\n"
        "- first item :white_check_mark:\n- second item with `code`\n- third item :x:\n\n"
        "> A quoted line :bulb: that goes on for a while to make the paragraph longer.\n\n"
        "```\nlet value = %1; // :heart:\n```\n\n"
        "| a | b |\n|---|---|\n| 1 | 2 |\n\n");
    for (int i = 0; text.size() < 1024 * 1024; ++i)
        text += section.arg(i);
    return text;
}

void BM_MarkdownPage(benchmark::State& state)
{
    const QString text = longDocument();
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/docs/notes.md"));
    MavuPlugin plugin(QStringLiteral("markdown"));
    for (auto _ : state) {
        auto page = rendering::renderMarkdownPage(text, url, plugin);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}

} // namespace

BENCHMARK(BM_MarkdownPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
