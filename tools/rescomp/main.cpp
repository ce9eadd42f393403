// rescomp: compiles one content source into resource files.
//   rescomp [--check] [--game FOLDER] [--replace] [--depfile FILE --target NAME]
//           --out FOLDER SOURCE.yaml
// A source with a "pack" section is a game pack, made for the game in the --game folder,
// else for the game whose pack folder holds the --out folder, else for the game beside this
// rescomp (or built with it); any other source is a collection. --check only checks; --replace
// lets a pack take the place of the game's pack of its number. Broken content is reported as
// "file:line: reason", every error found in one run; any other failure as
// "rescomp: path: reason"; the exit code is 1 for either and 2 for a wrong command line.
// Warnings say "file:line: warning: reason". Success ends with one line on what was made
// (or checked), and the progress of the sounds is shown while they are made. --help prints
// how to call it. A signal that ends it ends the programs it runs too.
#include "tools/rescomp/BundleCompiler.h"
#include "tools/rescomp/PackCompiler.h"
#include "tools/rescomp/ProgramRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kUsage = "usage: rescomp --check [--game FOLDER] SOURCE.yaml\n"
                           "       rescomp --out FOLDER [--game FOLDER] [--replace] SOURCE.yaml\n";

int usage() {
    std::fputs(kUsage, stderr);
    std::fputs("rescomp --help says more\n", stderr);
    return 2;
}

int help() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "\nChecks a content source (a game pack's pack.yaml, say) or compiles it into the game's\n"
        "resource files. Each mistake is said as SOURCE.yaml:LINE: what is wrong.\n\n"
        "  --check          only check the source; it compiles when this finds nothing\n"
        "  --out FOLDER     write the files into FOLDER; a pack's is a folder of its own in\n"
        "                   the game's GamePks folder\n"
        "  --game FOLDER    make a pack for the game in FOLDER; without it, for the game whose\n"
        "                   GamePks folder holds the --out folder, else the game beside rescomp\n"
        "  --replace        let the pack take the place of the game's pack of its collection\n"
        "                   number\n"
        "  --depfile FILE --target NAME\n"
        "                   write the files read as a make rule for NAME (builds use it)\n"
        "  --help           print this\n",
        stdout);
    return 0;
}

// A make-style dependency file: the target depends on every input read.
bool writeDepfile(const std::string& path, const std::string& target,
                  const std::vector<std::string>& inputs) {
    std::ofstream out(path);
    out << target << ":";
    for (const auto& input : inputs) {
        std::string escaped;
        for (char c : input)
            escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
        out << " \\\n  " << escaped;
    }
    out << "\n";
    return static_cast<bool>(out);
}

void report(const ContentError& error) {
    std::fprintf(stderr, "%s%s\n", error.place().line > 0 ? "" : "rescomp: ", error.what());
}

void warn(const ContentError& warning) {
    std::fprintf(stderr, "%s:%d: warning: %s\n", warning.place().file.c_str(), warning.place().line,
                 warning.detail().c_str());
}

std::string size(size_t bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%zu KB", (bytes + 512) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
    return text;
}

// What a source holds: a pack's questions and categories, a collection's resources.
std::string contents(const ContentBundle& bundle) {
    std::string text = "collection " + std::to_string(bundle.collection) + ", ";
    if (!bundle.pack)
        return text + std::to_string(bundle.scripts.size()) + " scripts, " +
               std::to_string(bundle.pictures.size()) + " pictures, " +
               std::to_string(bundle.sounds.size()) + " sounds";
    const PackCounts& pack = *bundle.pack;
    text += std::to_string(pack.questions) +
            (pack.questions == 1 ? " question in " : " questions in ") +
            std::to_string(pack.categories) + (pack.categories == 1 ? " category" : " categories");
    if (pack.extra > 0)
        text += " and " + std::to_string(pack.extra) + " extra";
    return text;
}

// The sounds made so far: on a terminal one line kept up to date, elsewhere a line at the
// start, every few seconds and at the end.
class SoundProgressLine {
  public:
    explicit SoundProgressLine(const char* what) : what_(what) {}
    void operator()(size_t made, size_t count) {
        if (count == 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        const bool last = made == count;
        if (!terminal_ && made > 0 && !last && now - told_ < std::chrono::seconds(3))
            return;
        told_ = now;
        std::printf("%smaking %s: %zu of %zu%s", terminal_ ? "\r" : "", what_, made, count,
                    terminal_ && !last ? "" : "\n");
        std::fflush(stdout);
    }

  private:
    const char* what_;
    bool terminal_ = isatty(STDOUT_FILENO) == 1;
    std::chrono::steady_clock::time_point told_;
};

} // namespace

int main(int argc, char** argv) {
    ProgramRun::endRunsOnSignals();
    bool checkOnly = false, replacing = false;
    std::string out, game, depfile, target, source;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--help")
            return help();
        if (arg == "--check")
            checkOnly = true;
        else if (arg == "--replace")
            replacing = true;
        else if (arg == "--out"       ? !next(out)
                 : arg == "--game"    ? !next(game)
                 : arg == "--depfile" ? !next(depfile)
                 : arg == "--target"  ? !next(target)
                                      : false)
            return usage();
        else if (arg != "--out" && arg != "--game" && arg != "--depfile" && arg != "--target") {
            if (!source.empty() || arg.rfind("--", 0) == 0)
                return usage();
            source = arg;
        }
    }
    if (source.empty() || (!checkOnly && out.empty()) || (!depfile.empty() && target.empty()))
        return usage();
    try {
        PackCompiler::Target made{game.empty() && !out.empty() ? PackCompiler::gameAbove(out)
                                                               : game,
                                  checkOnly ? "" : out, replacing};
        ContentBundle bundle = PackCompiler::isPackSource(source) ? PackCompiler::read(source, made)
                                                                  : BundleReader::read(source);
        for (const ContentError& warning : bundle.warnings)
            warn(warning);
        std::string summary = source + ": " + contents(bundle);
        if (checkOnly) {
            BundleCompiler::check(bundle);
            summary += ": no errors";
        } else {
            CompiledBundle compiled = BundleCompiler::compile(
                bundle, SoundProgressLine(bundle.pack ? "the speech" : "the sounds"));
            BundleCompiler::writeFiles(bundle, compiled, out);
            summary += "; made in " + out + ": " + bundle.scriptFile + " " +
                       size(compiled.scripts.size()) + ", " + bundle.pictureFile + " " +
                       size(compiled.pictures.size());
            if (!bundle.soundFile.empty())
                summary += ", " + bundle.soundFile + " " + size(compiled.sounds.size());
        }
        if (bundle.pack)
            summary += " (for the game in " +
                       (made.gameFolder.empty() ? PackCompiler::builtGame() : made.gameFolder) +
                       ")";
        if (!depfile.empty() && !writeDepfile(depfile, target, bundle.inputs)) {
            std::fprintf(stderr, "rescomp: %s: cannot write the dependency file\n",
                         depfile.c_str());
            return 1;
        }
        std::printf("%s\n", summary.c_str());
    } catch (const ContentError& e) {
        report(e);
        for (const ContentError& further : e.further())
            report(further);
        return 1;
    } catch (const YAML::Exception& e) {
        if (e.mark.line >= 0)
            std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), e.mark.line + 1, e.msg.c_str());
        else
            std::fprintf(stderr, "rescomp: %s: %s\n", source.c_str(), e.msg.c_str());
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "rescomp: %s: %s\n",
                     (e.path1().empty() ? source : e.path1().string()).c_str(),
                     e.code().message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rescomp: %s: %s\n", source.c_str(), e.what());
        return 1;
    }
    return 0;
}
