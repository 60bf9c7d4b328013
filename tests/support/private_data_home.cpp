// Every test process keeps the game's data in a folder of its own, made here before any test and
// removed at exit: tests never touch the player's data, and test processes running side by side
// never share one data directory (a running game locks its own).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct PrivateDataHome {
    PrivateDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "isle-data-home-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path = pattern;
        owner = ::getpid();
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~PrivateDataHome() {
        std::error_code ec;
        if (!path.empty() && ::getpid() == owner) std::filesystem::remove_all(path, ec);  // not from a forked child
    }
    std::string path;
    pid_t owner = 0;
};
const PrivateDataHome g_privateDataHome;
}  // namespace
