// Runs a fuzz target without libFuzzer, as the regression check of the ci
// build: every file of the corpus folders given, then --mutations inputs made
// from them by a mutator with a fixed seed (bytes changed, inserted, erased,
// repeated, cut, and pieces of one seed spliced into another), so the same
// inputs run every time. A crash or a sanitizer report fails the run.
//
//   <target>_replay [--mutations N] [--seed S] FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string mutate(std::string s, const std::vector<std::string>& seeds, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t(0) : std::size_t(rng() % n); };
    static const char* const kBytes[] = {"{", "}", "[", "]", "\"", ",", ":", "0", "-1", "1e39", "null", "true", "\\u0000"};
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = pick(s.size() + 1);
        switch (rng() % 6) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = char(rng());
                break;
            case 1:
                s.insert(at, kBytes[pick(sizeof kBytes / sizeof kBytes[0])]);
                break;
            case 2:
                s.erase(at, pick(16) + 1);
                break;
            case 3:
                s.resize(at);
                break;
            case 4: {
                const std::string& other = seeds[pick(seeds.size())];
                const std::size_t from = pick(other.size());
                s.insert(at, other.substr(from, pick(200) + 1));
                break;
            }
            case 5:
                if (at < s.size()) s.insert(at, s.substr(at, pick(64) + 1));
                break;
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int mutations = 0;
    unsigned seed = 1;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) mutations = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else inputs.emplace_back(a);
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> seeds;
    for (const auto& p : inputs) {
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) seeds.push_back(readFile(f));
        } else {
            seeds.push_back(readFile(p));
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    for (const std::string& s : seeds) run(s);
    std::mt19937 rng(seed);
    for (int i = 0; i < mutations; ++i) run(mutate(seeds[rng() % seeds.size()], seeds, rng));
    std::printf("replay: %zu seeds and %d mutated inputs, no crash\n", seeds.size(), mutations);
    return 0;
}
