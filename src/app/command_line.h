// Command line of isle-conquest:
//   isle-conquest [--scene FILE] [--frames N [--screenshot PNG]] [--input SCRIPT | --autoplay]
//                 [--record FILE] [--dump OUT] [--data-dir DIR] [--seed K] [--fullscreen] [--size WxH]
//                                                                   the window client
//   isle-conquest --headless --scene FILE --frames N [--input SCRIPT] [--record FILE]
//                 [--dump OUT] [--data-dir DIR] [--seed K]
//   isle-conquest --headless --autoplay [--levels N] [--frames N] [--data-dir DIR] ...
//   isle-conquest --help
// Each option takes its value as the next argument or after '=' (--frames=600).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/core/status.h"

namespace app {

struct CommandLine {
    bool help = false;
    bool headless = false;
    bool framesGiven = false;
    bool autoplay = false;   // the bot plays (an input source like a script)
    int levels = 1;          // with autoplay: levels to win before the run ends, >= 1
    RunOptions run;
    std::string screenshot;  // window only, needs --frames
    bool fullscreen = false; // window only
    int width = 1280, height = 720;  // window only: --size WxH
};

// Parses the arguments after the program name. A failure's message is one line without the
// program's name ("--frames needs a value"); its source is the option or argument at fault.
platform::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args);

const char* usageLine();
std::string helpText();

// The program: parse, then run. Exit status 0 done (or --help); 1 no window could be opened (or
// the screenshot not written), or a headless autoplay ran out of frames; 2 a bad command line,
// or a broken scene or script.
int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
