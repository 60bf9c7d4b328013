// Headless autoplay: the bot plays the stored level (or --scene) until it has won the levels
// asked for, printing one line per event and a summary.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "bot/autopilot.h"
#include "app/command_line.h"

namespace app {

// Frames a headless autoplay may run per level when --frames is not given: 30 simulated minutes.
constexpr int64_t kAutoplayFramesPerLevel = 30 * 60 * 60;

// An input source that hands the loop the inputs of a bot it shares with its caller, so the
// caller can read the bot's results after the run. It also keeps the peak resident memory of each
// level the bot wins (sampled once a simulated second), so a long run shows whether memory stays flat.
class SharedAutopilotSource : public InputSource {
public:
    explicit SharedAutopilotSource(std::shared_ptr<bot::Autopilot> bot, std::shared_ptr<std::vector<long>> peaks = {})
        : bot_(std::move(bot)), peaks_(std::move(peaks)) {}
    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;
    bool finished() const override { return bot_->finished(); }

private:
    std::shared_ptr<bot::Autopilot> bot_;
    std::shared_ptr<std::vector<long>> peaks_;  // kilobytes, one per level won
    long levelPeak_ = 0;
};

// Exit status: 0 every level asked for was won; 1 the frames ran out first; 2 as runHeadless.
int runAutoplay(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
