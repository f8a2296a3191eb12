// Micro-benchmarks of the number conversions and of the reader's scan over a generated file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/drawing.h"
#include "core/conversions.h"
#include "core/run_state.h"
#include "hostio/reader.h"

namespace {

using orv::bench::DrawingMix;
using orv::bench::DrawingRecipe;
using orv::bench::NumberSpelling;

// The texts the reader meets, taken from a generated drawing so that their mix of integers,
// short decimals and 15-digit values is the one the whole-run benchmark sees.
struct Samples {
    std::vector<std::string> number_tokens;    // numbers of "ci", "pt" and "sc" records
    std::vector<double> values;                // the same, converted
    std::vector<std::string> attribute_texts;  // what Val_Text reads for attribute lines
};

Samples take_samples(NumberSpelling spelling) {
    Samples out;
    std::string text = orv::bench::Drawing_text({20000, 7, DrawingMix::Mixed, spelling});
    std::string_view rest = text;
    bool body = false;
    while (!rest.empty()) {
        std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) end = rest.size();
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.size(), end + 2));
        if (!body) {
            body = !line.empty() && line[0] == '#';
            continue;
        }
        std::string_view key = line.substr(0, 2);
        if (key == "ci" || key == "pt" || key == "sc") {
            std::size_t from = 3;
            while (from <= line.size()) {
                std::size_t blank = line.find(' ', from);
                if (blank == std::string_view::npos) blank = line.size();
                std::string token(line.substr(from, blank - from));
                if (auto v = orv::To_Double(token)) {
                    out.number_tokens.push_back(token);
                    out.values.push_back(*v);
                }
                from = blank + 1;
            }
        } else if (key == "ly" || key == "lg") {
            out.attribute_texts.push_back("&h" + std::string(line.substr(2)));
        } else if (key == "lt" || key == "lw" || key == "pn") {
            out.attribute_texts.push_back(std::string(line.substr(2)));
        }
    }
    return out;
}

const Samples& samples(NumberSpelling spelling = NumberSpelling::Plain) {
    static const Samples plain = take_samples(NumberSpelling::Plain);
    static const Samples host = take_samples(NumberSpelling::Host);
    return spelling == NumberSpelling::Host ? host : plain;
}

void BM_Num_Str(benchmark::State& state) {
    const std::vector<double>& values = samples().values;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string s = orv::Num_Str(values[i]);
        benchmark::DoNotOptimize(s);
        if (++i == values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Num_Str);

// The form the writers use: appending to one growing buffer.
void BM_Append_Num(benchmark::State& state) {
    const std::vector<double>& values = samples().values;
    std::string out;
    out.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        orv::Append_Num(out, values[i]);
        if (out.size() > (1 << 15)) out.clear();
        if (++i == values.size()) i = 0;
    }
    benchmark::DoNotOptimize(out);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Append_Num);

// The numbers as the tool writes them, and as the host also spells them (2969.0, 16 digits,
// exponent forms).
void BM_To_Double(benchmark::State& state, NumberSpelling spelling) {
    const std::vector<std::string>& tokens = samples(spelling).number_tokens;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orv::To_Double(tokens[i]));
        if (++i == tokens.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_To_Double, plain, NumberSpelling::Plain);
BENCHMARK_CAPTURE(BM_To_Double, host, NumberSpelling::Host);

void BM_Val_Text(benchmark::State& state) {
    const std::vector<std::string>& texts = samples().attribute_texts;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orv::Val_Text(texts[i]));
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Val_Text);

// The reader on a whole file already in memory: the line scan, the record dispatch and the
// element lists, without the disk. Each pass starts from a fresh run state, as a run does.
void BM_Read_interface_bytes(benchmark::State& state, DrawingMix mix) {
    orv::bench::DrawingStats stats;
    const std::string text =
        orv::bench::Drawing_text({static_cast<std::int64_t>(state.range(0)), 11, mix}, &stats);
    for (auto _ : state) {
        orv::RunState rs;
        orv::ReadResult r = orv::Read_interface_bytes(rs, text, nullptr);
        if (r.status != orv::ReadStatus::Ok) {
            state.SkipWithError("the reader refused the generated file");
            break;
        }
        benchmark::DoNotOptimize(rs.Other_Text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * stats.records);
    state.SetBytesProcessed(state.iterations() * stats.bytes);
}
BENCHMARK_CAPTURE(BM_Read_interface_bytes, mixed, DrawingMix::Mixed)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read_interface_bytes, circle_groups, DrawingMix::CircleGroups)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
