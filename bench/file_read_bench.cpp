// Reading one long line in pieces costs what reading the same bytes in short lines costs: the piece reader
// against a bare read of the file in pieces of the same size.
#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

using namespace kavrin;

namespace {
constexpr std::size_t mib = 1 << 20;

// `mebibytes` of one line (no line feed before the last byte), or of lines of 80 bytes.
QString writeFile(const QTemporaryDir& dir, std::size_t mebibytes, bool oneLine)
{
    const QString name = dir.filePath(oneLine ? "long.txt" : "short.txt");
    std::string piece(mib, 'x');
    if (!oneLine)
        for (std::size_t i = 79; i < piece.size(); i += 80)
            piece[i] = '\n';
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (std::size_t i = 0; i < mebibytes; ++i)
        file.write(piece.data(), static_cast<qint64>(piece.size()));
    file.write("\n");
    return name;
}

void readPieces(benchmark::State& state, bool oneLine)
{
    QTemporaryDir dir;
    const auto size = static_cast<std::size_t>(state.range(0));
    const QString name = writeFile(dir, size, oneLine);
    for (auto _ : state) {
        FileBytes reader(name);
        std::size_t total = 0;
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
            total += piece.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size * mib));
}

void ReadOneLongLine(benchmark::State& state) { readPieces(state, true); }
void ReadShortLines(benchmark::State& state) { readPieces(state, false); }

void ReadAnchor(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto size = static_cast<std::size_t>(state.range(0));
    const QString name = writeFile(dir, size, true);
    std::string buffer(mib, '\0');
    for (auto _ : state) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        std::size_t total = 0;
        for (qint64 n; (n = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;)
            total += static_cast<std::size_t>(n);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size * mib));
}
} // namespace

BENCHMARK(ReadOneLongLine)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadShortLines)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAnchor)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
