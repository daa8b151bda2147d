#pragma once

#include <benchmark/benchmark.h>

#include <QString>
#include <QXmlStreamReader>

#include <string>

// The reference side of a description parse: only tokenising the text
// with QXmlStreamReader, counting its elements.
inline void EkBenchQtTokenize(benchmark::State& state, const std::string& text)
{
    const QString qtText = QString::fromStdString(text);
    for (auto _ : state) {
        QXmlStreamReader reader(qtText);
        int elements = 0;
        while (!reader.atEnd())
            elements += reader.readNext() == QXmlStreamReader::StartElement;
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
