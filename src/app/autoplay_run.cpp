#include "app/autoplay_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ostream>

namespace app {

namespace {
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}
}  // namespace

int runAutoplay(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    auto bot = std::make_shared<autopilot::Autopilot>(cl.levels);
    bot->onEvent = [&out](const std::string& line) { out << "autoplay: " << line << "\n" << std::flush; };
    // ISLE_AUTOPLAY_TRACE=1 prints what the bot turns to, with the simulated time.
    if (const char* trace = std::getenv("ISLE_AUTOPLAY_TRACE"); trace && *trace && std::string(trace) != "0")
        bot->onTrace = [&err](const std::string& line) { err << "autoplay trace: " << line << "\n"; };
    HeadlessOptions run = cl.run;
    if (!cl.framesGiven) run.frames = kAutoplayFramesPerLevel * cl.levels;
    run.source = [bot] { return std::make_unique<SharedAutopilotSource>(bot); };
    const auto t0 = std::chrono::steady_clock::now();
    int status = runHeadless(run, err);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) return status;
    double simulated = 0;
    for (const autopilot::LevelResult& r : bot->results()) {
        simulated += r.simulatedSeconds;
        out << "autoplay: level " << r.levelCount + 1 << ": simulated " << seconds(r.simulatedSeconds) << ", wall "
            << seconds(r.wallSeconds) << "\n";
    }
    const int won = static_cast<int>(bot->results().size());
    out << "autoplay: summary: levels won " << won << "/" << cl.levels << ", simulated " << seconds(simulated)
        << ", wall " << seconds(wall) << "\n";
    if (won < cl.levels) {
        err << "isle-conquest: autoplay won " << won << " of " << cl.levels << " levels before the frames ran out ("
            << bot->activity() << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace app
