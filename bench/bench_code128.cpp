// Code 128: encoding a waybill number and painting it at label size.

#include "printing/Code128Encoder.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

// Times Code Set B encoding of a waybill number mixing letters, digits and a dash; DoNotOptimize
// keeps both results from being dropped as unused.
static void BM_EncodeWaybillNumberB(benchmark::State &state)
{
    Code128Encoder encoder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(encoder.encodeB("SF1400123456789-A01"));
        benchmark::DoNotOptimize(encoder.moduleCount());
    }
}
BENCHMARK(BM_EncodeWaybillNumberB);

// Code Set C over an all-digit number.
static void BM_EncodeDigitsC(benchmark::State &state)
{
    Code128Encoder encoder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(encoder.encodeC("773012345678901234567"));
        benchmark::DoNotOptimize(encoder.moduleCount());
    }
}
BENCHMARK(BM_EncodeDigitsC);

// Encoding runs once before the loop, so each round times only painting the bars into a 760×120
// rectangle of an 800×160 image.
static void BM_PaintAtLabelSize(benchmark::State &state)
{
    Code128Encoder encoder;
    encoder.encodeB("SF1400123456789-A01");
    QImage image(800, 160, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        encoder.paint(&painter, QRect(20, 20, 760, 120), Qt::black, Qt::white);
    }
}
BENCHMARK(BM_PaintAtLabelSize);

// Google Benchmark's own main; no Qt application object is created here.
BENCHMARK_MAIN();
