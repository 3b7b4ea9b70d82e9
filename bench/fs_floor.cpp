// The file-system work of a beginner save and nothing else, the floor that no
// save can go below: each file of FROM (the files a save wrote) written with
// the same bytes at its place under TO (the save's input, where some of them
// exist and the others are new), each into a temporary file beside its target
// (its writing to disk started at once, as the save's writer does); then one
// flush of the file system, each temporary file renamed over its target, each
// directory synced once.
//   fs_floor FROM TO
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct File {
    fs::path target;
    fs::path temporary;
    std::string bytes;
};

bool WriteAll(const File& file) {
    const int fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t written = ::write(fd, file.bytes.data() + done, file.bytes.size() - done);
        if (written <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return ::close(fd) == 0;
}

bool SyncDirectory(const fs::path& directory, bool wholeFileSystem) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fs_floor FROM TO\n");
        return 2;
    }
    const fs::path to = argv[2];
    std::vector<File> files;
    std::set<fs::path> directories;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const fs::path target = to / fs::relative(entry.path(), argv[1]);
        File file{target, target.string() + ".tmp",
                  std::string(std::istreambuf_iterator<char>(in), {})};
        files.push_back(std::move(file));
        directories.insert(target.parent_path());
    }
    for (const File& file : files) {
        if (!WriteAll(file))
            return 1;
    }
    if (!SyncDirectory(to, true))
        return 1;
    for (const File& file : files) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            return 1;
    }
    for (const fs::path& directory : directories) {
        if (!SyncDirectory(directory, false))
            return 1;
    }
    std::printf("%zu files\n", files.size());
    return 0;
}
