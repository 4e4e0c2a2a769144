// Times the C++ call the Python module's ondela.design makes (DesignTyped, with a designer of its
// own, for a report), so that a driver can set the module's time per call beside it, round by
// round, in the same minutes (bench/python_bench.py). Per line in:
//
//   CALLS TYPE FS F1 ATT RIPPLE MAXCOEFS FORMAT
//       designs the low pass or high pass CALLS times -> "SECONDS_PER_CALL CPU_SECONDS_PER_CALL TAPS"
//
// SECONDS_PER_CALL is the wall time of the calls alone, divided by CALLS; CPU_SECONDS_PER_CALL the
// processor time the process spent on them (what other processes on the machine take from it
// does not count), divided by CALLS.
#include <chrono>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "workspace/typed_design.h"

int main() {
    using namespace ondela;
    using Clock = std::chrono::steady_clock;
    std::cout.precision(9);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        int calls = 0;
        std::string type, format;
        double fs = 0, f1 = 0, att = 0, ripple = 0;
        int maxCoefs = 0;
        in >> calls >> type >> fs >> f1 >> att >> ripple >> maxCoefs >> format;
        TypedDesign design;
        design.type = FilterTypeFromWord(type).value_or(LowPass);
        design.fs = fs;
        design.f1 = f1;
        design.attenuation = att;
        design.ripple = ripple;
        design.maxCoefs = maxCoefs;
        design.format = CoefFormatFromWord(format).value_or(FLT64);
        const OptionNames names{"f1", "f2", "ripple", "max_coefs", "meet_in_format", "word_bits"};
        int taps = 0;
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        for (int i = 0; i < calls; ++i) {
            taps = DesignTyped(design, names, TypedDesignUse::kReport).record.filter.Count();
        }
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::cout << seconds / calls << " " << cpu / calls << " " << taps << std::endl;
    }
    return 0;
}
