// The preview follows the author's typing: building a topic's page must stay well inside the pause it waits for.
#include "preview/preview_document.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <string>

using namespace kavrin;

namespace {

const HeaderTables& header()
{
    static const HeaderTables tables = [] {
        QFile file(KAVRIN_HEADING);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        return HeaderTables(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }();
    return tables;
}

// A body of `paragraphs` paragraphs in the mix a help topic has: formatted text, links, list items, a table.
std::string body(int paragraphs)
{
    std::string out = "\\pard ";
    for (int i = 0; i < paragraphs; ++i) {
        switch (i % 5) {
        case 0: out += "Some {\\b bold} and {\\i italic} text, then a {\\uldb jump}{\\v Target} and a "
                       "{\\ul popup}{\\v Defn} in a longer line of plain words.~"; break;
        case 1: out += "\\S3 a bullet item with a few words~"; break;
        case 2: out += "\\pard\\qc centred {\\cf9 red} words\\par\\pard~"; break;
        case 3: out += "\\trowd\\cellx2000\\cellx4000\\intbl A\\cell B\\cell\\row\\pard~"; break;
        case 4: out += "\\pard\\box a boxed note\\par\\pard~"; break;
        }
    }
    return out;
}

void PreviewOfABody(benchmark::State& state)
{
    const std::string text = body(int(state.range(0)));
    for (auto _ : state) {
        PreviewPage page = buildPreview({"A topic", false, text}, header(), {});
        benchmark::DoNotOptimize(page.page.get());
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(PreviewOfABody)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
