/*
 * Turns the program's arguments into a CommandLine and picks the run mode from it.
 * parseCommandLine() walks the arguments once, checking each value as it is read, and then checks
 * the combinations, which must wait for the whole line because options may come in any order. The
 * first problem ends parsing, and runMain() prints it and returns 2. Otherwise runMain() shows the
 * help, opens the window, or runs headless with or without the bot, tested in that order.
 */
#include "app/command_line.h"

#include "app/autoplay_run.h"
#include "app/headless_runner.h"
#include "app/window/window_client.h"
#include "game/types.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <ostream>

namespace app {

namespace {

// Accepts the text only when the number uses all of it: "12x" stops at the x and fails. from_chars
// also refuses leading spaces and a plus sign, and reports a number too large for T as an error.
template <class T>
bool readNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

const char* usageLine() {
    return "usage: isle-conquest [--headless] [--scene FILE] [--frames N] [--input SCRIPT] [--record FILE] "
           "[--dump OUT] [--data-dir DIR] [--seed K] [--autoplay [--levels N]] [--screenshot PNG] [--fullscreen] [--size WxH] [--help]";
}

std::string helpText() {
    return std::string(usageLine()) +
           "\n"
           "  --headless       run without a window, 1/60 s per frame \n"
           "  --scene FILE     play this scene file; default: the build's first scene, which loads the stored level\n"
           "  --frames N       stop after N frames (needed with --headless)\n"
           "  --input SCRIPT   play a timed input script (stick, presses, keys, dumps)\n"
           "  --record FILE    write the inputs the run received as an input script (replays to the same run)\n"
           "  --dump OUT       write the state dump to OUT after the last frame\n"
           "  --data-dir DIR   keep preferences and the save file in DIR\n"
           "  --seed K         seed of the random numbers (default 1)\n"
           "  --autoplay       a bot plays through the stick and the buttons; headless, it prints one line per\n"
           "                   event and a summary, and --frames is optional (a cap per level by default)\n"
           "  --levels N       with --autoplay: stop after winning N levels (default 1)\n"
           "  --screenshot PNG write the last of the --frames N frames drawn in the window as a PNG\n"
           "  --fullscreen     open the window full screen (F11 toggles it)\n"
           "  --size WxH       window size in pixels (default 1280x720; 720x1280 looks like a phone)\n"
           "  --help           show this text\n"
           "Exit status: 0 done, 1 no window client (with --autoplay: a level asked for not won), 2 bad command\n"
           "line or broken scene or script file.\n";
}

platform::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    std::string at = "command line";  // the option being read, for the failure's source
    // The lambda holds at by reference, so a failure names whichever option is being read when
    // bad() is called.
    auto bad = [&](const std::string& why) { return platform::Status::failure(platform::Fault::Invalid, at, why); };
    std::vector<std::string> given;
    bool sizeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--scene=a=b" gives the value "a=b". A short option is not
        // split: "-h=1" stays whole and is refused as unknown.
        if (name.rfind("--", 0) == 0)
            if (size_t eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        at = name;
        // Flags skip the duplicate check, since repeating one changes nothing. Parsing goes on
        // after --help, so a bad option later in the line is reported instead of the help.
        if (name == "--help" || name == "-h" || name == "--headless" || name == "--autoplay" || name == "--fullscreen") {
            if (inlineValue) return bad(name + " takes no value");
            (name == "--headless" ? out.headless : name == "--autoplay" ? out.autoplay : name == "--fullscreen" ? out.fullscreen : out.help) = true;
            continue;
        }
        const bool known = name == "--scene" || name == "--frames" || name == "--input" || name == "--record" || name == "--dump" ||
                           name == "--data-dir" || name == "--seed" || name == "--levels" || name == "--screenshot" || name == "--size";
        if (!known) return bad((name.rfind("-", 0) == 0 ? "unknown option '" : "unexpected argument '") + args[i] + "'");
        // The name is compared without its value, so "--frames 5 --frames=6" is refused as well.
        if (std::find(given.begin(), given.end(), name) != given.end()) return bad(name + " is given twice");
        given.push_back(name);
        if (!inlineValue) {
            if (i + 1 >= args.size()) return bad(name + " needs a value");
            // The next argument is taken even if it starts with a dash, so "--frames -5" reaches
            // the range check and gets the message about whole numbers.
            value = args[++i];
        }
        if (value.empty()) return bad(name + " needs a value");
        if (name == "--frames") {
            if (!readNumber(value, out.run.frames) || out.run.frames < 0)
                return bad("--frames needs a whole number >= 0, not '" + value + "'");
            out.framesGiven = true;
        } else if (name == "--levels") {
            if (!readNumber(value, out.levels) || out.levels < 1) return bad("--levels needs a whole number >= 1, not '" + value + "'");
        } else if (name == "--seed") {
            if (!readNumber(value, out.run.seed)) return bad("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
        } else if (name == "--scene" || name == "--input") {
            std::error_code ec;
            // With an error_code the test returns false instead of throwing, so a path that does
            // not exist passes here.
            if (std::filesystem::is_directory(value, ec)) return bad(name + " '" + value + "' is a directory, not a file");
            (name == "--scene" ? out.run.scene : out.run.input) = value;
        } else if (name == "--record") {
            std::error_code ec;
            if (std::filesystem::is_directory(value, ec)) return bad("--record '" + value + "' is a directory, not a file");
            out.run.record = value;
        } else if (name == "--dump") {
            out.run.dump = value;
        } else if (name == "--screenshot") {
            out.screenshot = value;
        } else if (name == "--size") {
            const size_t x = value.find('x');
            // "720x1280" splits at index 3 into 720 and 1280. "1280x" fails because readNumber()
            // refuses the empty second half.
            if (x == std::string::npos || !readNumber(value.substr(0, x), out.width) || !readNumber(value.substr(x + 1), out.height) ||
                out.width < 64 || out.height < 64 || out.width > 16384 || out.height > 16384)
                return bad("--size needs WIDTHxHEIGHT in pixels, each from 64 to 16384, not '" + value + "'");
            sizeGiven = true;
        } else {
            out.run.dataDir = value;
        }
    }
    // The checks below concern combinations, so the failure's source goes back to the line as a
    // whole.
    at = "command line";
    // --help lifts this check but not the ones after it.
    if (out.headless && !out.help && !out.framesGiven && !out.autoplay) return bad("--headless needs --frames N");
    // Looks in given rather than at out.levels, because "--levels 1" leaves the same value as the
    // default.
    if (std::find(given.begin(), given.end(), "--levels") != given.end() && !out.autoplay)
        return bad("--levels goes with --autoplay");
    if (out.autoplay && !out.run.input.empty()) return bad("--autoplay and --input both give the input; choose one");
    // When several window options are present, the message names one: --fullscreen first, then
    // --size, then --screenshot.
    if (out.headless && (!out.screenshot.empty() || out.fullscreen || sizeGiven))
        return bad(std::string(out.fullscreen ? "--fullscreen" : sizeGiven ? "--size" : "--screenshot") + " needs the window (not --headless)");
    if (!out.screenshot.empty() && !out.framesGiven) return bad("--screenshot needs --frames N");
    return out;
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const platform::Result<CommandLine> parsed = parseCommandLine(args);
    if (!parsed) {
        err << "isle-conquest: " << parsed.status().message() << " (see --help)\n";
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        out << helpText();
        return 0;
    }
    registerGameTypes();  // before any scene is read; every engine registers its own types
    if (!cl.headless) {
        WindowOptions w;
        w.run = cl.run;
        w.framesGiven = cl.framesGiven;
        w.screenshot = cl.screenshot;
        w.fullscreen = cl.fullscreen;
        w.width = cl.width;
        // The copied options below get a bot as input source; the lambda copies the level count,
        // so it does not depend on cl staying alive.
        w.height = cl.height;
        // The bot in the window plays until closed (or --frames), so a person can watch it.
        if (cl.autoplay) w.run.source = [levels = cl.levels] { return std::make_unique<bot::Autopilot>(levels); };
        return runWindow(w, err);
    }
    if (cl.autoplay) return runAutoplay(cl, out, err);
    return runHeadless(cl.run, err);
}

}  // namespace app
