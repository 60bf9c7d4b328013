/*
 * Opens a session, starts its engine, loads the first scene and steps it until the frame limit or
 * a step that does not return Ran.
 */
#include "app/headless_runner.h"

#include <ostream>

#include "app/script_input_source.h"

namespace app {

int runHeadless(const RunOptions& options, std::ostream& err) {
    Session session(options, /*headless=*/true);
    if (!session.open(err)) return 2;
    if (const ScriptInputSource* script = session.script(); script && script->lastFrame() > options.frames)
        err << "isle-conquest: warning: the input script runs to frame " << script->lastFrame() << ", past the last frame "
            << options.frames << "; later entries are not played\n";
    session.startEngine();
    if (!session.loadStartScene(err)) return 2;
    Session::Step step = Session::Step::Ran;
    while (session.frame() < options.frames && step == Session::Step::Ran) step = session.step(err);
    return session.finish(step == Session::Step::Failed ? 2 : 0, err);
}

}  // namespace app
