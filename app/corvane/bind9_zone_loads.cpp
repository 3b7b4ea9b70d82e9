#include "bind9_zone_loads.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kZonesLoaded = "all zones loaded";
constexpr const char* kNotLoaded = ": not loaded due to errors.";
constexpr const char* kLoadFailed = ": loading from master file ";

std::vector<std::string> LinesAfter(const std::string& eventLog, std::uintmax_t from) {
    std::ifstream file(eventLog, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// "zone NAME/CLASS: ..." gives NAME.
std::string ZoneOfLine(const std::string& line) {
    if (!StartsWith(line, "zone "))
        return std::string();
    const std::size_t slash = line.find('/');
    return slash == std::string::npos ? std::string() : line.substr(5, slash - 5);
}

// The file a "loading from master file FILE failed: ..." line names.
std::string FailedFile(const std::string& line) {
    const std::size_t start = line.find(kLoadFailed);
    if (start == std::string::npos)
        return std::string();
    const std::size_t name = start + std::string(kLoadFailed).size();
    const std::size_t end = line.find(" failed", name);
    return end == std::string::npos ? std::string() : line.substr(name, end - name);
}

// named's lines about a zone's file: "FILE:LINE: ..." with or without the
// name of the routine that read it in front.
bool AboutFile(const std::string& line, const std::string& file) {
    if (file.empty())
        return false;
    const std::size_t colon = line.find(": ");
    const std::string rest = colon == std::string::npos ? line : line.substr(colon + 2);
    return StartsWith(line, file + ":") || StartsWith(rest, file + ":");
}

RefusedZone& Entry(std::vector<RefusedZone>& zones, const std::string& name) {
    for (RefusedZone& zone : zones) {
        if (zone.name == name)
            return zone;
    }
    zones.push_back({name, {}});
    return zones.back();
}

} // namespace

std::uintmax_t EventLogEnd(const std::string& eventLog) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(eventLog, failure);
    return failure ? 0 : size;
}

std::vector<RefusedZone> RefusedZones(const std::string& eventLog, std::uintmax_t from,
                                      std::chrono::milliseconds allowance) {
    const auto deadline = Clock::now() + allowance;
    std::vector<std::string> lines = LinesAfter(eventLog, from);
    const auto loaded = [&lines] {
        for (const std::string& line : lines) {
            if (line == kZonesLoaded)
                return true;
        }
        return false;
    };
    while (!loaded() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lines = LinesAfter(eventLog, from);
    }
    // named may say that a zone was not loaded just after the line that says
    // all zones are; the failed load itself comes before it.
    std::vector<RefusedZone> zones;
    std::vector<std::pair<std::string, std::string>> files; // zone, file
    for (const std::string& line : lines) {
        const std::string zone = ZoneOfLine(line);
        if (zone.empty())
            continue;
        if (EndsWith(line, kNotLoaded))
            Entry(zones, zone);
        const std::string file = FailedFile(line);
        if (!file.empty()) {
            Entry(zones, zone);
            files.emplace_back(zone, file);
        }
    }
    for (RefusedZone& refused : zones) {
        std::string file;
        for (const auto& [zone, name] : files) {
            if (zone == refused.name)
                file = name;
        }
        // The failed load first; a file without $TTL draws a note on every
        // zone, loaded or not, which tells nothing here.
        for (const std::string& line : lines) {
            if (ZoneOfLine(line) == refused.name && !FailedFile(line).empty())
                refused.reasons.push_back(line);
        }
        for (const std::string& line : lines) {
            if (((ZoneOfLine(line) == refused.name && FailedFile(line).empty()) ||
                 AboutFile(line, file)) &&
                !EndsWith(line, kNotLoaded) && line.find("no TTL specified") == std::string::npos)
                refused.reasons.push_back(line);
        }
    }
    return zones;
}
