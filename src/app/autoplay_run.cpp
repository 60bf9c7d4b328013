/*
 * Runs the bot through a headless session and reports on the levels it won. runAutoplay() shares
 * the bot and a list of memory peaks with the input source that the session creates, so both can
 * still be read after the run. The source passes on the bot's inputs and watches its result count
 * to see when a level ends.
 */
#include "app/autoplay_run.h"

#include "app/headless_runner.h"
#include "app/process_memory.h"

#include <algorithm>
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

platform::FrameInput SharedAutopilotSource::next(platform::Engine& engine, int64_t frame) {
    platform::FrameInput in = bot_->next(engine, frame);
    if (!peaks_) return in;
    const size_t won = bot_->results().size();
    // The extra sample on a new win gives a level shorter than 60 frames a peak too.
    if (frame % 60 == 0 || won > peaks_->size()) levelPeak_ = std::max(levelPeak_, residentKilobytes());
    // If two wins appear at once, the second gets a peak of 0, which the report leaves out.
    while (peaks_->size() < won) {
        peaks_->push_back(levelPeak_);
        levelPeak_ = 0;
    }
    return in;
}

int runAutoplay(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    auto bot = std::make_shared<bot::Autopilot>(cl.levels);
    bot->onEvent = [&out](const std::string& line) { out << "autoplay: " << line << "\n" << std::flush; };
    // ISLE_AUTOPLAY_TRACE=1 prints what the bot turns to, with the simulated time.
    if (const char* trace = std::getenv("ISLE_AUTOPLAY_TRACE"); trace && *trace && std::string(trace) != "0")
        bot->onTrace = [&err](const std::string& line) { err << "autoplay trace: " << line << "\n"; };
    RunOptions run = cl.run;
    // The cap grows with the request: 108000 frames per level, so three levels may take 324000.
    if (!cl.framesGiven) run.frames = kAutoplayFramesPerLevel * cl.levels;
    auto peaks = std::make_shared<std::vector<long>>();
    run.source = [bot, peaks] { return std::make_unique<SharedAutopilotSource>(bot, peaks); };
    const auto t0 = std::chrono::steady_clock::now();
    int status = runHeadless(run, err);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A broken run returns here, before the per-level lines and the summary are printed.
    if (status != 0) return status;
    double simulated = 0;
    for (size_t i = 0; i < bot->results().size(); ++i) {
        const bot::LevelResult& r = bot->results()[i];
        simulated += r.simulatedSeconds;
        out << "autoplay: level " << r.levelCount + 1 << ": simulated " << seconds(r.simulatedSeconds) << ", wall "
            << seconds(r.wallSeconds);
        if (i < peaks->size() && (*peaks)[i] > 0) out << ", peak memory " << (*peaks)[i] << " kB";
        out << "\n";
    }
    const int won = static_cast<int>(bot->results().size());
    out << "autoplay: summary: levels won " << won << "/" << cl.levels << ", simulated " << seconds(simulated)
        << ", wall " << seconds(wall) << "\n";
    // The frame cap ends a run with status 0, so a shortfall shows only in the number of results.
    if (won < cl.levels) {
        err << "isle-conquest: autoplay won " << won << " of " << cl.levels << " levels before the frames ran out ("
            << bot->activity() << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace app
