/*
 * Runs the hullpeel-direct binary for the tests, builds their random input and parses what the
 * command prints. The binary's path is a macro fixed at compile time; tests reach it through
 * runDirect, or put directBinary into a command line of their own. randomPoints returns the text
 * of a point file, and layersOf and layerCounts turn printed layers back into numbers.
 */
#include "direct_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

std::string directBinary() { return HULLPEEL_DIRECT_BINARY; }

RunResult runDirect(const std::vector<std::string>& args, const std::string& workingDir,
                    RunOptions options) {
    return runBinary(directBinary(), args, workingDir, std::move(options));
}

std::string directUsage() {
    return "usage: hullpeel-direct [--engine exact|qhull] [--values decimal|binary] [--dim D] "
           "[--labels | --no-labels] [--header] [--threads N] [--progress | --no-progress] "
           "[--depth-of QUERY_FILE [--query-header] [--normalize n|layers] [--convention hullpeel|ddalpha] "
           "| --hulls MESH_FILE [--ascii]] "
           "POINT_FILE\n";
}

size_t largeSetSize() {
#ifdef HULLPEEL_SANITIZED
    return 10'000;
#else
    return 100'000;
#endif
}

std::string randomPoints(const std::string& kind, size_t count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    std::normal_distribution<double> normal(0, 1);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // A draw outside the ball is thrown away whole, which keeps the points uniform: (0.9, 0.9,
        // 0) gives 1.62, above 1, so all three coordinates are drawn again.
        double p[3];
        do {
            for (double& c : p)
                c = kind == "gaussian" ? normal(rng) : uniform(rng);
        } while (kind == "ball" && p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > 1);
        char line[96];
        std::snprintf(line, sizeof line, "p%zu,%.6f,%.6f,%.6f\n", i, p[0], p[1], p[2]);
        text += line;
    }
    return text;
}

std::vector<int> layersOf(const std::string& output) {
    std::vector<int> layers;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        layers.push_back(std::stoi(line));
    return layers;
}

std::vector<int> layerCounts(const std::string& output) {
    std::vector<int> counts;
    size_t at = 0;
    while (at < output.size()) {
        size_t lf = output.find('\n', at);
        // A last line without a line feed still counts; at then passes the end and the loop stops.
        if (lf == std::string::npos)
            lf = output.size();
        size_t layer = std::stoul(output.substr(at, lf - at));
        // Layers may come in any order: a first line "2" makes the counts {0, 0, 1}.
        if (counts.size() <= layer)
            counts.resize(layer + 1);
        ++counts[layer];
        at = lf + 1;
    }
    return counts;
}
