// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One calculation after new commits (five texts read, the model run) against its floor: the
// bare conversions of the same five texts and the six libm calls the model cannot avoid.
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/compression.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The typical run's decimal values, in the fields' order, and its forearm angle.
constexpr std::size_t decimalCount = 5;
constexpr std::array<std::string_view, decimalCount> texts{"70", "1.75", "10", "30", "30"};
constexpr std::int16_t forearm = 90;
constexpr std::size_t batch = 1024;

void calculation(benchmark::State &state)
{
    // The model leaves numbers behind, so each batch starts from freshly committed texts;
    // putting them back is the commits' work and stays outside the timed part.
    std::vector<kovcore::InputValueSet> sets(batch);
    for (auto _ : state) {
        state.PauseTiming();
        for (kovcore::InputValueSet &inputs : sets) {
            using kovcore::Field;
            for (const Field field : {Field::BodyWeight, Field::Stature, Field::ObjectWeight,
                                      Field::TrunkAngle, Field::ArmAngle})
                inputs.decimal(field).emplace<std::string>(texts[kovcore::indexOf(field)]);
            inputs.whole(Field::ForearmAngle) = forearm;
        }
        benchmark::ClobberMemory();
        state.ResumeTiming();
        for (kovcore::InputValueSet &inputs : sets)
            benchmark::DoNotOptimize(kovcore::compressionForce(inputs));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}

void floor(benchmark::State &state)
{
    std::vector<std::array<std::string, decimalCount>> sets(batch);
    for (auto &set : sets)
        for (std::size_t i = 0; i < texts.size(); ++i)
            set[i] = texts[i];
    for (auto _ : state) {
        for (const auto &set : sets) {
            std::array<double, decimalCount> v{};
            for (std::size_t i = 0; i < set.size(); ++i)
                std::from_chars(set[i].data(), set[i].data() + set[i].size(), v[i]);
            double a = forearm;
            benchmark::DoNotOptimize(a);
            const double k = 3.141592654 / 180;
            const double sinT = std::sin(v[3] * k);
            const double sinB = std::sin(v[4] * k);
            const double sinA = std::sin(a * k);
            const double cosT = std::cos(v[3] * k);
            const double phi = std::atan((sinT + sinB + sinA + v[1] + v[2]) / (cosT + v[0]));
            benchmark::DoNotOptimize(std::sin(phi));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
}

// Prints as usual and keeps each benchmark's time per evaluation for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime() / batch;
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

BENCHMARK(calculation)->Repetitions(25)->ReportAggregatesOnly(true);
BENCHMARK(floor)->Repetitions(25)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    // The repetitions of the two take turns, so a busy spell on the machine hits both alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double work = reporter.nanoseconds["calculation"];
    const double bare = reporter.nanoseconds["floor"];
    if (work > 0 && bare > 0)
        std::printf("one calculation %.1f ns, floor %.1f ns, ratio %.2f (target <= 1.3)\n", work,
                    bare, work / bare);
    return 0;
}
