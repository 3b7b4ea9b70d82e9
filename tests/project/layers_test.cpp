// The layers of ARCHITECTURE.md: a file may include headers of its own folder
// and of the folders in the rows above its own, never of a row below, nor of a
// sibling folder in its own row (one panel's pages do not include another's).
// The data core includes no Qt header.
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rows count from 0 at the top of the table. A file may include from a folder with a smaller row
// than its own.
struct Folder {
    std::string path; // "pages/controls/"
    int row;
};

// The folders in backticks of the first column of the table, with their row.
std::vector<Folder> TableFolders(const std::string& architecture) {
    std::vector<Folder> folders;
    const std::regex folder("`([a-z_/]+/)`");
    int row = 0;
    for (std::size_t start = 0; start < architecture.size();) {
        std::size_t end = architecture.find('\n', start);
        if (end == std::string::npos)
            end = architecture.size();
        const std::string line = architecture.substr(start, end - start);
        // Steps over the line feed. After a last line without one, start ends up past the size and
        // the loop stops.
        start = end + 1;
        // Headings, the separator and ordinary text do not begin with a bar and a backtick, so
        // they add no row.
        if (line.rfind("| `", 0) != 0)
            continue;
        // The search starts at 1 to pass the opening bar, so folders mentioned in later columns
        // are left out.
        const std::string first = line.substr(0, line.find('|', 1));
        // Folders in one cell share a row: with `model/` in row 0 and `ui/` in row 1, the cell
        // "`pages/a/`, `pages/b/`" puts both in row 2.
        for (std::sregex_iterator it(first.begin(), first.end(), folder), last; it != last; ++it)
            folders.push_back({(*it)[1], row});
        ++row;
    }
    return folders;
}

// The folder of the table that holds `path` (the longest that matches), or null.
const Folder* FolderOf(const std::vector<Folder>& folders, const std::string& path) {
    // The result points into the caller's vector, which must outlive it and stay unchanged.
    // Violations also compares these pointers to tell folders apart.
    const Folder* found = nullptr;
    for (const Folder& folder : folders) {
        if (path.rfind(folder.path, 0) == 0 && (!found || folder.path.size() > found->path.size()))
            found = &folder;
    }
    return found;
}

struct Include {
    std::string header;
    bool system;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    // Blanks are allowed around the hash sign, and the header name has at least one character,
    // which the look at its first letter in Violations needs.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, include))
            includes.push_back({match[2], match[1] == "<"});
    }
    return includes;
}

// Every include that runs up the table, as "file: header".
std::vector<std::string> Violations(const std::string& root) {
    const std::vector<Folder> folders =
        TableFolders(testing_support::ReadFile(root + "/ARCHITECTURE.md"));
    std::vector<std::string> found;
    for (const Folder& folder : folders) {
        const fs::path dir = fs::path(root) / folder.path;
        // The table may name a folder that is not there; iterating over it would throw.
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp")
                continue;
            const std::string file = fs::relative(entry.path(), root).string();
            const Folder* own = FolderOf(folders, file);
            // The walk also enters subfolders that have their own entry in the table. Their files
            // are left to that entry, so each is judged by its closest folder and reported once.
            if (own != &folder)
                continue;
            const bool dataCore = own->path == "platform/" || own->path == "model/";
            for (const Include& include : IncludesOf(entry.path())) {
                if (include.system) {
                    if (dataCore && include.header.front() == 'Q')
                        found.push_back(file + ": <" + include.header + ">");
                    continue;
                }
                const Folder* theirs = FolderOf(folders, include.header);
                // Headers outside the listed folders, such as "test_support.h", have no row to
                // compare, and a folder may include its own.
                if (theirs == nullptr || theirs == own)
                    continue;
                // An equal row counts as well, which is what keeps sibling folders apart.
                if (theirs->row >= own->row)
                    found.push_back(file + ": \"" + include.header + "\"");
            }
        }
    }
    return found;
}

TEST(Layers, NoIncludeRunsUpTheTableOfTheArchitecture) {
    const std::string root = CORVANE_SOURCE_DIR;
    const std::vector<Folder> folders =
        TableFolders(testing_support::ReadFile(root + "/ARCHITECTURE.md"));
    // An unreadable table would give no folders and so no violations, and the test would pass
    // without checking anything. Only the path is looked at, so the files named here need not
    // exist.
    ASSERT_NE(FolderOf(folders, "ui/list_box.h"), nullptr) << "the table was not read";
    ASSERT_LT(FolderOf(folders, "ui/x.h")->row, FolderOf(folders, "panel/x.h")->row);
    EXPECT_EQ(Violations(root), std::vector<std::string>{});
}

TEST(Layers, TheCheckFindsAnIncludeThatRunsUp) {
    testing_support::TempDir dir;
    const std::string root = dir.path();
    testing_support::WriteFile(root + "/ARCHITECTURE.md",
                               "| Folder | Holds |\n|---|---|\n| `model/` | x |\n"
                               "| `ui/` | x |\n| `pages/a/`, `pages/b/` | x |\n");
    fs::create_directories(root + "/model");
    fs::create_directories(root + "/ui");
    fs::create_directories(root + "/pages/a");
    testing_support::WriteFile(root + "/model/m.h", "#include <QString>\n#include \"ui/u.h\"\n");
    testing_support::WriteFile(root + "/ui/u.h", "#include \"model/m.h\"\n#include \"ui/v.h\"\n");
    testing_support::WriteFile(root + "/pages/a/p.cpp",
                               "#include \"ui/u.h\"\n  #  include \"pages/b/q.h\"\n");
    // Findings follow the table's order and then the order of the includes. With one file per
    // folder, the order of the directory walk plays no part.
    EXPECT_EQ(Violations(root), (std::vector<std::string>{"model/m.h: <QString>",
                                                          "model/m.h: \"ui/u.h\"",
                                                          "pages/a/p.cpp: \"pages/b/q.h\""}));
}

} // namespace
