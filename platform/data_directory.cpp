#include "platform/data_directory.h"

#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The data directory relative to the installation prefix (and to the build
// tree): "share/corvane" unless the build chose another.
// A plain text: the panel library asks for it while statics are being made.
constexpr const char* kBelowPrefix = CORVANE_DATA_SUBDIR;

fs::path RunningProgram() {
    std::error_code failure;
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    return failure ? fs::path("/usr/bin/corvane") : self;
}

} // namespace

std::optional<std::string> DataDirectoryFor(const std::string& program) {
    std::error_code failure;
    for (fs::path directory = fs::path(program).parent_path();;
         directory = directory.parent_path()) {
        const fs::path candidate = directory / kBelowPrefix;
        if (fs::is_directory(candidate / "demo-root", failure))
            return candidate.lexically_normal().string();
        if (directory == directory.root_path() || directory.empty())
            return std::nullopt;
    }
}

std::string DataDirectory() {
    const fs::path program = RunningProgram();
    return DataDirectoryFor(program.string())
        .value_or((program.parent_path().parent_path() / kBelowPrefix).lexically_normal().string());
}

} // namespace platform
