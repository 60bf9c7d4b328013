// Placeholder so the app library has a source until the runner lands.
namespace app {
const char* name() { return "isle-conquest"; }
}
