/*
 * Registers IoProbe's fields by name and lets IoInputRecorder append each Update's input to one
 * static journal.
 */
#include "support/io_probe.h"

#include "platform/core/type_builder.h"

PLATFORM_REFLECT(IoProbe) {
    t.field("speed", &IoProbe::speed);
    t.field("count", &IoProbe::count);
    t.field("flag", &IoProbe::flag);
    t.field("label", &IoProbe::label);
    t.field("offset", &IoProbe::offset);
    t.field("target", &IoProbe::target);
    t.field("anchor", &IoProbe::anchor);
    t.field("buddy", &IoProbe::buddy);
    t.field("list", &IoProbe::list);
}

PLATFORM_REFLECT(IoInputRecorder) {}

// It is shared by all recorders and outlives the engine, so entries from an earlier run stay until
// a caller clears them.
std::vector<IoInputRecorder::Seen>& IoInputRecorder::journal() {
    static std::vector<Seen> j;
    return j;
}

void IoInputRecorder::Update() {
    platform::Engine& e = gameObject().engine();
    journal().push_back({e.time().frameCount + 1, e.input()});
}

void IoInputRecorder::OnApplicationQuit() { gameObject().engine().log().info("recorder quit"); }
