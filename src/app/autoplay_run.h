// Headless autoplay: the bot plays the stored level (or --scene) until it has won the levels
// asked for, printing one line per event and a summary.
#pragma once

#include <iosfwd>
#include <memory>

#include "app/autopilot/autopilot.h"
#include "app/command_line.h"

namespace app {

// Frames a headless autoplay may run per level when --frames is not given: 30 simulated minutes.
constexpr int64_t kAutoplayFramesPerLevel = 30 * 60 * 60;

// An input source that hands the loop the inputs of a bot it shares with its caller, so the
// caller can read the bot's results after the run.
class SharedAutopilotSource : public InputSource {
public:
    explicit SharedAutopilotSource(std::shared_ptr<autopilot::Autopilot> bot) : bot_(std::move(bot)) {}
    platform::FrameInput next(platform::Engine& engine, int64_t frame) override { return bot_->next(engine, frame); }
    bool finished() const override { return bot_->finished(); }

private:
    std::shared_ptr<autopilot::Autopilot> bot_;
};

// Exit status: 0 every level asked for was won; 1 the frames ran out first; 2 as runHeadless.
int runAutoplay(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
